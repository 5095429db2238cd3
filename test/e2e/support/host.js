// The real host for browser tests: the shared starter (-serve with a fresh data folder), with
// the page's address as `url` and `origin`.
const { startHost: startHostProcess, underWine, toHostPath } = require('../../support/host-process');

async function startHost(options) {
  const host = await startHostProcess(options);
  return Object.assign(host, { url: host.address, origin: host.address.slice(0, -1) });
}

module.exports = { startHost, underWine, toHostPath };
