#pragma once

#include <string>

// Shows a start-up failure to the user and ends the process with status 1.
[[noreturn]] void fatal(const std::string& message);
