#pragma once
// Showing the app in a browser window, and noticing when that window closes.

#include <string>
#include <thread>

#include "lifetime.hpp"
#include "result.hpp"

// The thread that waits for this instance's own window to close; joined when it goes, which is
// quick once shutdown has killed the window.
class WindowWatch {
 public:
  WindowWatch() = default;
  explicit WindowWatch(std::jthread thread) : thread_(std::move(thread)) {}

 private:
  std::jthread thread_;
};

// Shows the app at `address`. With `own`, the window belongs to this instance: its process is
// recorded and watched, and its closing ends the host. Without, it is opened for an instance
// that was already running. The error text can be shown to the user as it is.
Result<WindowWatch> openWindow(const std::string& address, bool own, const HostValues& host, Lifetime& lifetime,
                               Clock& clock);
