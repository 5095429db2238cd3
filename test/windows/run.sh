#!/usr/bin/env bash
# The Windows executable: cross-builds Vestrolande.exe with MinGW-w64, checks its resources, then
# runs the protocol suite, the Windows tests and the browser tests that go through the host
# (tagged @host) against it under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/mingw
started=$SECONDS
test/windows/build.sh
export VESTROLANDE_EXE="$build/host/Vestrolande.exe"
node --test test/windows/resources.test.js

# A prefix of its own under build/; quiet; no display, so a message box never waits for a click;
# UTF-8 for the names Wine hands between Linux and Windows; no Mono or Gecko installer.
export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
test/windows/prepare-prefix.sh
# One Wine server for the whole stage keeps each start of the executable quick. The first program
# of a session starts Wine's services, which live on holding the standard streams they were given,
# so they are started here with none of a test's (the test runner would wait for them for ever).
wineserver --kill 2>/dev/null || true  # one left by an interrupted run
wineserver --persistent </dev/null >/dev/null 2>&1
trap 'wineserver --kill' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

export VESTROLANDE_WRAPPER=wine
# Three protocol files at a time: they mostly wait on the host's timers.
node --test --test-concurrency=3 test/protocol/
VESTROLANDE_RECORDER="$build/host/windows_test_recorder.exe" node --test --test-timeout=120000 test/windows/wine.test.js
# Three at a time, as in the Linux stage: much of each test waits on Wine starting the host. Flows
# tagged @linux-host also run from the app's files and under the Linux host; what they ask of the
# host (serving, saving, photos) the other @host tests ask of the Windows executable here.
npx playwright test --grep @host --grep-invert @linux-host --workers=3
echo "Windows stage: $((SECONDS - started)) s"
