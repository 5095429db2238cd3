// Browser tests run in Debian's Chromium, headless; the project never downloads a browser.
const { defineConfig } = require('@playwright/test');

const runningAsRoot = typeof process.getuid === 'function' && process.getuid() === 0;

module.exports = defineConfig({
  testDir: 'test/e2e',
  testMatch: /.*\.(test|e2e)\.js$/,
  timeout: 60_000,
  workers: 2,
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    headless: true,
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      // Chromium refuses to run as root inside its sandbox; only the tests ever run it so.
      args: [
        ...(runningAsRoot ? ['--no-sandbox'] : []),
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
    },
  },
});
