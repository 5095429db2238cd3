#include "windows_command_line.hpp"

std::string windowsQuotedArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only in front of a quote: there each one is doubled, and the quote
    // gets one more of its own.
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');  // they stand before the closing quote
  out += '"';
  return out;
}

std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& args) {
  std::string line = "\"";
  line.append(program).append("\"");
  for (const auto& argument : args) line.append(" ").append(windowsQuotedArgument(argument));
  return line;
}
