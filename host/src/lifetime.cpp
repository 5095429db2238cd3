/*
 * Decides when the host should end and holds the steps for ending it. runWatchdog sleeps for a
 * cycle, then passes the shared timestamps to Watchdog::check, until a verdict or the quit flag
 * stops it.
 */
#include "lifetime.hpp"

#include <thread>

#include "settings.hpp"

std::int64_t SystemClock::now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SystemClock::sleep(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

Watchdog::Verdict Watchdog::check(std::int64_t activity, std::int64_t goodbye, std::int64_t now) {
  const std::int64_t grace = std::chrono::nanoseconds(settings::kGoodbyeGrace).count();
  // Activity stamped at or after the goodbye cancels it, and two zeros at start never count as
  // one.
  if (activity < goodbye && now - goodbye > grace) return Verdict::Goodbye;

  if (activity != lastSeen_) {
    lastSeen_ = activity;
    // Any change restarts the count. With a limit of 3, the fourth unchanged cycle in a row would
    // give Idle.
    idleCycles_ = 0;
  } else if (++idleCycles_ > settings::kIdleCycleLimit) {
    return Verdict::Idle;
  }
  return Verdict::KeepRunning;
}

void runWatchdog(Lifetime& lifetime, Clock& clock) {
  Watchdog watchdog(lifetime.activity.load());
  while (lifetime.quit.load() == 0) {
    clock.sleep(settings::kWatchdogCycle);
    const auto verdict = watchdog.check(lifetime.activity.load(), lifetime.goodbye.load(), clock.now());
    if (verdict != Watchdog::Verdict::KeepRunning) return;
  }
}

void shutDown(Lifetime& lifetime, const std::function<void()>& closeServer,
              const std::filesystem::path& instanceFile) {
  if (const auto window = lifetime.windowProcess.load()) window->kill();
  { const std::lock_guard waitForSave(lifetime.saveLock); }
  closeServer();
  // The non-throwing overload lets shutdown complete even if the record cannot be removed.
  std::error_code ignored;
  std::filesystem::remove(instanceFile, ignored);
}
