#include "window.hpp"

#include "browser_search.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace {

// Waits for the window's process to end. A window that lived longer than a few seconds was
// closed by the user, which ends the host; one that ended sooner most likely handed its window
// to a browser that was already running, and the page's pings keep the host alive instead.
void watchWindow(std::shared_ptr<platform::Process> process, std::int64_t startedAt, Lifetime& lifetime,
                 Clock& clock) {
  process->waitForExit();
  lifetime.windowProcess.store(nullptr);
  const std::int64_t shortLife = std::chrono::nanoseconds(settings::kShortWindowLife).count();
  if (clock.now() - startedAt > shortLife) lifetime.quit.exchange(1);
}

}  // namespace

Result<WindowWatch> openWindow(const std::string& address, bool own, const HostValues& host, Lifetime& lifetime,
                               Clock& clock) {
  const auto search = platform::browserSearch();
  const auto browser = findFirstLaunchable(search.candidates, search.baseFolders, platform::isLaunchable);
  if (!browser) {
    if (platform::openDefault(address)) return WindowWatch{};
    return Failure{
        "Vestrolande needs Microsoft Edge, Google Chrome or Chromium to open its window, and none was "
        "found.\n\nInstall one of them, then open Vestrolande again."};
  }

  auto started = platform::startHidden(*browser, appArgs(address, host.dataFolder));
  if (!started) return Failure{"Vestrolande could not open its window: " + started.error()};
  std::shared_ptr<platform::Process> process = std::move(started).value();

  if (!own) {
    // Nothing is recorded; the thread only reaps the process should this one outlive it.
    std::thread([process] { process->waitForExit(); }).detach();
    return WindowWatch{};
  }
  lifetime.windowProcess.store(process);
  return WindowWatch(std::jthread(watchWindow, process, clock.now(), std::ref(lifetime), std::ref(clock)));
}
