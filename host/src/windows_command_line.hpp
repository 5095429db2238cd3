#pragma once
// The command line Windows hands a new process is one string; the program splits it back into
// arguments by the rules of CommandLineToArgvW and the C runtime. These build that string.

#include <string>
#include <string_view>
#include <vector>

// `argument` as one word of a command line: unchanged when it has no blank and no double quote,
// else between double quotes, with each quote and the backslashes before a quote (or before the
// closing quote) escaped so that they read back as they were.
std::string windowsQuotedArgument(std::string_view argument);

// The command line that starts `program` with `args`. The program's name is always quoted: the
// rules read it up to the next quote, and a file name holds none.
std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& args);
