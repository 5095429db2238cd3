/*
 * Tests the rule that ends the host when its page has gone, first through Watchdog::check with
 * hand-made times, then through runWatchdog with a clock that moves only when slept on. Activity
 * and goodbye are moments in nanoseconds, and a goodbye of 0 means none was received. The loop
 * reads both from a shared Lifetime, which the tests change from inside the clock's sleep, so
 * minutes of waiting pass at once and without threads.
 */
#include <gtest/gtest.h>

#include "lifetime.hpp"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
using Verdict = Watchdog::Verdict;

// The goodbye counts only if it is later than the last activity. At t + 7 s a goodbye from t + 1 s
// is exactly 6 s old and still tolerated; one nanosecond more ends it.
TEST(Watchdog, GoodbyeEndsItOnlyWhenNoRequestFollowedForMoreThanSixSeconds) {
  struct Case {
    const char* what;
    std::int64_t activity, goodbye, now;
    Verdict verdict;
  };
  const std::int64_t t = 1000 * kSecond;
  const Case cases[] = {
      {"no goodbye yet", t, 0, t + 100 * kSecond, Verdict::KeepRunning},
      {"goodbye 6 s ago exactly", t, t + kSecond, t + 7 * kSecond, Verdict::KeepRunning},
      {"goodbye just over 6 s ago", t, t + kSecond, t + 7 * kSecond + 1, Verdict::Goodbye},
      {"a request after the goodbye (a reload)", t + 2 * kSecond, t + kSecond, t + 60 * kSecond, Verdict::KeepRunning},
      {"a request at the goodbye's moment", t + kSecond, t + kSecond, t + 60 * kSecond, Verdict::KeepRunning},
  };
  for (const auto& c : cases) {
    Watchdog watchdog(c.activity - 1);  // activity differs from what was seen, so idle stays at 0
    EXPECT_EQ(watchdog.check(c.activity, c.goodbye, c.now), c.verdict) << c.what;
  }
}

// The constructor takes the activity already seen, so the first check with the same 5 counts as
// quiet. The 121st such check gives Idle, whatever the clock says.
TEST(Watchdog, IdleEndsItAfter121QuietCycles) {
  Watchdog watchdog(5);
  for (int cycle = 1; cycle <= 120; ++cycle) {
    ASSERT_EQ(watchdog.check(5, 0, cycle * 2 * kSecond), Verdict::KeepRunning) << cycle;
  }
  EXPECT_EQ(watchdog.check(5, 0, 242 * kSecond), Verdict::Idle);
}

TEST(Watchdog, AnyRequestStartsTheQuietCountAgain) {
  Watchdog watchdog(5);
  for (int cycle = 1; cycle <= 120; ++cycle) ASSERT_EQ(watchdog.check(5, 0, 0), Verdict::KeepRunning);
  // This check sets the count back to 0 and is not quiet itself, so 121 further checks are needed.
  EXPECT_EQ(watchdog.check(6, 0, 0), Verdict::KeepRunning);  // a request arrived
  for (int cycle = 1; cycle <= 120; ++cycle) ASSERT_EQ(watchdog.check(6, 0, 0), Verdict::KeepRunning);
  EXPECT_EQ(watchdog.check(6, 0, 0), Verdict::Idle);
}

// A clock that moves only when the watchdog sleeps, and lets a test act at chosen moments.
class ScriptedClock final : public Clock {
 public:
  std::int64_t time = 1000 * kSecond;
  std::function<void(std::int64_t)> onSleep;
  int sleeps = 0;
  std::int64_t now() override { return time; }
  // Time and count move on before the callback runs, so onSleep sees the moment of waking and the
  // number of this sleep.
  void sleep(std::chrono::nanoseconds duration) override {
    time += duration.count();
    ++sleeps;
    if (onSleep) onSleep(time);
  }
};

TEST(RunWatchdog, EndsOnTheQuitFlagWithinOneCycle) {
  Lifetime lifetime;
  ScriptedClock clock;
  lifetime.activity = clock.time;
  clock.onSleep = [&](std::int64_t time) {
    lifetime.activity = time;  // the page keeps pinging
    // Set during the fifth sleep, the flag must be noticed before a sixth one starts.
    if (clock.sleeps == 5) lifetime.quit = 1;
  };
  runWatchdog(lifetime, clock);
  EXPECT_EQ(clock.sleeps, 5);
}

TEST(RunWatchdog, EndsAfterAGoodbyeBetweenSixAndEightSeconds) {
  Lifetime lifetime;
  ScriptedClock clock;
  lifetime.activity = clock.time;
  // With cycles of 2 s the goodbye falls between the wakings at 2 s and 4 s. At 8 s it is 5 s old
  // and at 10 s it is 7 s old, so the loop ends there.
  const std::int64_t goodbyeAt = clock.time + 3 * kSecond;
  clock.onSleep = [&](std::int64_t time) {
    // Keeps the last activity before the goodbye, which would otherwise be cancelled as a reload.
    if (time <= goodbyeAt) lifetime.activity = time - kSecond;
    if (time >= goodbyeAt) lifetime.goodbye.store(goodbyeAt);
  };
  runWatchdog(lifetime, clock);
  const std::int64_t ended = clock.time - goodbyeAt;
  EXPECT_GT(ended, 6 * kSecond);
  EXPECT_LE(ended, 8 * kSecond);
}

TEST(RunWatchdog, EndsAfterAboutFourMinutesWithoutRequests) {
  Lifetime lifetime;
  ScriptedClock clock;
  lifetime.activity = clock.time;
  const std::int64_t start = clock.time;
  runWatchdog(lifetime, clock);
  EXPECT_EQ(clock.sleeps, 121);
  EXPECT_EQ(clock.time - start, 242 * kSecond);
}

}  // namespace
