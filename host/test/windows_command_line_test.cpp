/*
 * Checks the quoting of single arguments against literal results, then builds a whole command line
 * and reads it back with splitArguments. The first shows that quotes are added only where needed,
 * the second that nothing is lost on the way to the started program.
 */
#include <gtest/gtest.h>

#include "windows_arguments.hpp"
#include "windows_command_line.hpp"

namespace {

// Empty text, white space or a quote calls for quoting. Backslashes are doubled only in front of a
// quote, the closing one included: two trailing ones become four, and the one in a\"b becomes
// three, two for itself and one for the quote.
TEST(WindowsQuotedArgument, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string_view argument, quoted;
  };
  const Case cases[] = {
      {"--no-first-run", "--no-first-run"},
      {"--disable-features=Translate,msEdgeStartupBoost", "--disable-features=Translate,msEdgeStartupBoost"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\there\""},
      {"line\nbreak", "\"line\nbreak\""},
      {R"(C:\path\no-spaces\)", R"(C:\path\no-spaces\)"},  // no quotes, so the backslash stays single
      {R"(C:\Users\Zoë Ångström\AppData\Roaming\Vestrolande\window)",
       R"("C:\Users\Zoë Ångström\AppData\Roaming\Vestrolande\window")"},
      {R"(C:\Program Files\)", R"("C:\Program Files\\")"},
      {R"(C:\Two Trailing\\)", R"("C:\Two Trailing\\\\")"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a\\"b)", R"("a\\\\\"b")"},
      {R"(\\server\share\x)", R"(\\server\share\x)"},
      {"\"", R"("\"")"},
      {"O'Neill's", "O'Neill's"},
  };
  for (const auto& c : cases) EXPECT_EQ(windowsQuotedArgument(c.argument), c.quoted) << c.argument;
}

// Equality after the round trip also proves the count: an empty argument must survive as an
// argument of its own.
TEST(WindowsCommandLine, EveryArgumentReadsBackUnchanged) {
  const std::vector<std::string> args = {
      "--app=http://127.0.0.1:49152/",
      R"(--user-data-dir=C:\Users\O'Neill\AppData\Roaming\Vestrolande\window)",
      R"(--user-data-dir=C:\Users\Zoë Ångström\AppData\Roaming\Vestrolande\window)",
      "",
      R"(C:\Program Files\)",
      R"(C:\Two Trailing\\)",
      R"(quote " inside)",
      R"(\"already escaped\")",
      R"(\\\)",
      "\t",
      "  leading and trailing  ",
      "$s=(New-Object -ComObject WScript.Shell).CreateShortcut('C:\\a b\\V.lnk');$s.Save()",
  };
  const std::string line = windowsCommandLine(R"(C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)", args);
  const std::string program = R"("C:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe")";
  // The program's part is checked and cut off first, because splitArguments reads only what
  // follows it. ASSERT stops here, since a wrong prefix would make the cut below meaningless.
  ASSERT_EQ(line.substr(0, program.size() + 1), program + " ");
  EXPECT_EQ(splitArguments(line.substr(program.size())), args);
}

// The program is quoted even without a space in its path, and no separator trails it.
TEST(WindowsCommandLine, NoArgumentsIsTheQuotedProgramAlone) {
  EXPECT_EQ(windowsCommandLine(R"(C:\Windows\System32\rundll32.exe)", {}), R"("C:\Windows\System32\rundll32.exe")");
}

}  // namespace
