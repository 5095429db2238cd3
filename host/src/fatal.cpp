/*
 * Shows the message before exiting, because std::exit does not return.
 */
#include "fatal.hpp"

#include <cstdlib>

#include "platform.hpp"

void fatal(const std::string& message) {
  platform::showFatal(message);
  std::exit(1);
}
