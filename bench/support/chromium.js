// Debian's Chromium, headless, as every browser benchmark starts it (it runs as root here).
const { chromium } = require('@playwright/test');

function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
  });
}

module.exports = { launchChromium };
