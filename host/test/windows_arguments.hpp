#pragma once
// Reads a Windows command line back into arguments, for the tests and the fuzz target that hold
// the quoting to these rules.

#include <string>
#include <string_view>
#include <vector>

// Splits the arguments after the program's name as the C runtime and CommandLineToArgvW do:
// 2n backslashes and a quote give n backslashes and toggle quoting, 2n+1 backslashes and a
// quote give n backslashes and a literal quote, other backslashes are literal.
inline std::vector<std::string> splitArguments(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
}
