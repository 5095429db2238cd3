// The test object every browser test imports. It adds:
//   openMeteo  (automatic) the two Open-Meteo origins answered from test/e2e/fixtures; any
//              other request leaving the machine is refused and listed in openMeteo.refused
//   host       the real host executable serving with a fresh data folder (started on use)
//   opening    option, 'files' (default) or 'served': how openApp opens the app; set it for a
//              block with test.use({ opening: 'served' }) to run the same tests both ways
//   openApp    openApp(options) opens the app that way (starting a host only when served)
//              and resolves with that host, or null from the files
// Or open the app directly with openServed(page, host) or openFromFiles(page). To see every
// request the host answers (beacons included), serve through recordingProxy(host).
//
// A test that starts the host carries the tag @host ({ tag: '@host' } on the test or its
// describe block); the Windows stage runs exactly those against Vestrolande.exe under Wine
// (VESTROLANDE_EXE and VESTROLANDE_WRAPPER choose the host). Starting the host without the tag
// fails the test, so no such test is left out there. One that cannot run under Wine calls
// test.skip(underWine, '<why, in one line>').
const base = require('@playwright/test');
const { startHost, underWine, toHostPath } = require('./host');
const { keepOnThisMachine } = require('./network');
const app = require('./app');
const { recordingProxy } = require('./proxy');

function startTaggedHost(testInfo) {
  if (!testInfo.tags.includes('@host')) {
    throw new Error(`"${testInfo.title}" starts the host, so it needs the tag @host: the Windows stage then runs it under Wine too.`);
  }
  return startHost();
}

const test = base.test.extend({
  openMeteo: [async ({ context }, use) => {
    await use(await keepOnThisMachine(context));
  }, { auto: true }],

  host: async ({}, use, testInfo) => {
    const host = await startTaggedHost(testInfo);
    try {
      await use(host);
    } finally {
      await host.stop();
    }
  },

  opening: ['files', { option: true }],

  openApp: async ({ page, opening }, use, testInfo) => {
    let host = null;
    try {
      await use(async (options) => {
        if (opening === 'served') {
          host = host || await startTaggedHost(testInfo);
          await app.openServed(page, host, options);
          return host;
        }
        await app.openFromFiles(page, options);
        return null;
      });
    } finally {
      if (host) await host.stop();
    }
  },
});

module.exports = { test, expect: base.expect, ...app, startHost, underWine, toHostPath, recordingProxy };
