#pragma once
// Host-wide values, the values shared between threads, the watchdog and the shutdown order.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform.hpp"

// Set once during start-up, before the server starts; read-only afterwards.
struct HostValues {
  std::filesystem::path dataFolder;
  std::filesystem::path photosFolder;
  std::string expectedHost;  // "127.0.0.1:<port>"
  std::string token;         // 64 lowercase hexadecimal characters
  // The page's pictures are fetched by plain GETs, which cannot carry the token; they carry this
  // second secret instead, in a cookie named `photoCookie` that the page gets with index.html.
  std::string photoKey;      // 64 lowercase hexadecimal characters
  std::string photoCookie;   // "vestrolande-photos-<port>": cookies are not kept apart by port
};

// Time as the lifetime rules see it; tests drive it by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock time in nanoseconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t now() = 0;
  virtual void sleep(std::chrono::nanoseconds duration) = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t now() override;
  void sleep(std::chrono::nanoseconds duration) override;
};

// Values that several threads read and write; every one but the save lock is atomic.
struct Lifetime {
  std::atomic<std::int64_t> activity{0};  // last API request that passed the gate
  std::atomic<std::int64_t> goodbye{0};   // last accepted goodbye beacon
  std::atomic<std::int32_t> quit{0};      // set when the window this host opened has closed
  std::atomic<std::shared_ptr<platform::Process>> windowProcess;
  std::mutex saveLock;  // held by a save or a snapshot action for its whole run; shutdown waits on it
};

// The watchdog's rules as a state machine: one `check` per cycle.
class Watchdog {
 public:
  enum class Verdict { KeepRunning, Goodbye, Idle };

  explicit Watchdog(std::int64_t activityAtStart) : lastSeen_(activityAtStart) {}

  // Applies the goodbye rule, then the idle rule, to the values seen in this cycle.
  Verdict check(std::int64_t activity, std::int64_t goodbye, std::int64_t now);

 private:
  std::int64_t lastSeen_;
  int idleCycles_ = 0;
};

// Runs the watchdog until the quit flag is found set or a rule ends it.
void runWatchdog(Lifetime& lifetime, Clock& clock);

// Ends the running host in order: kill the window, let a save in progress finish, close the
// server, delete the instance record.
void shutDown(Lifetime& lifetime, const std::function<void()>& closeServer,
              const std::filesystem::path& instanceFile);
