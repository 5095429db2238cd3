// The Windows command line: the arguments quoted into one line read back as they were.
#include "../test/windows_arguments.hpp"
#include "fuzz_support.hpp"
#include "windows_command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NUL ends a Windows command line, so no argument can hold one: it separates them here.
  const std::vector<std::string> args = splitAtNul(asText(data, size));
  for (const auto& argument : args) {
    const std::string quoted = windowsQuotedArgument(argument);
    const auto back = splitArguments(quoted);
    require(back.size() == 1 && back[0] == argument, "one quoted argument reads back as itself", quoted);
  }
  const std::string program = R"(C:\Program Files\Vestrolande\Vestrolande.exe)";
  const std::string line = windowsCommandLine(program, args);
  const std::string quotedProgram = "\"" + program + "\"";
  require(line.starts_with(quotedProgram), "the line starts with the quoted program", line);
  require(splitArguments(std::string_view(line).substr(quotedProgram.size())) == args,
          "the command line reads back as the arguments", line);
  return 0;
}
