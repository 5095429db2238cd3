/*
 * Compares the generated shortcut texts with literal expectations: a PowerShell script for a
 * Windows .lnk file and a desktop entry for Linux. Both carry file paths chosen by the user's
 * system, so the cases centre on characters that would end a quoted string early or be expanded.
 */
#include <gtest/gtest.h>

#include "shortcut_script.hpp"

namespace {

// The text is wrapped in single quotes and each quote that PowerShell takes for a single quote is
// doubled, the typographic ones by their own kind. Two plain quotes thus become four, six with the
// enclosing pair.
TEST(PowerShellQuoting, DoublesEveryQuoteThatWouldEndTheString) {
  struct Case {
    std::string_view text, quoted;
  };
  const Case cases[] = {
      {"", "''"},
      {R"(C:\Program Files\Vestrolande.exe)", R"('C:\Program Files\Vestrolande.exe')"},
      {R"(C:\Users\O'Neill)", R"('C:\Users\O''Neill')"},
      {"''", "''''''"},
      {"a\xE2\x80\x98" "b", "'a\xE2\x80\x98\xE2\x80\x98" "b'"},  // U+2018
      {"\xE2\x80\x99", "'\xE2\x80\x99\xE2\x80\x99'"},                 // U+2019
      {"\xE2\x80\x9A\xE2\x80\x9B", "'\xE2\x80\x9A\xE2\x80\x9A\xE2\x80\x9B\xE2\x80\x9B'"},  // U+201A, U+201B
      {"\xE2\x80\x9C", "'\xE2\x80\x9C'"},  // a double typographic quote does not end it
      {"Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "'Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m'"},
      {"$env:x `n \"q\"", "'$env:x `n \"q\"'"},  // nothing expands inside single quotes
  };
  for (const auto& c : cases) EXPECT_EQ(powerShellQuoted(c.text), c.quoted) << c.text;
}

// The apostrophe in O'Neill must be doubled in all four paths, since one missed quote would break
// the whole script. The icon index ",0" belongs inside the quotes with the path.
TEST(ShortcutScript, NamesTargetFolderAndIcon) {
  const std::string script = shortcutScript(R"(C:\Users\O'Neill\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Vestrolande.lnk)",
                                            R"(C:\Apps\O'Neill\Vestrolande.exe)", R"(C:\Apps\O'Neill)");
  EXPECT_EQ(script,
            "$s=(New-Object -ComObject WScript.Shell).CreateShortcut("
            R"('C:\Users\O''Neill\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Vestrolande.lnk'))"
            R"(;$s.TargetPath='C:\Apps\O''Neill\Vestrolande.exe')"
            R"(;$s.WorkingDirectory='C:\Apps\O''Neill')"
            R"(;$s.IconLocation='C:\Apps\O''Neill\Vestrolande.exe,0')"
            ";$s.Description='Vestrolande wardrobe stylist';$s.Save()");
}

// The Exec value is escaped twice, first for the quoted argument and then for the string value of
// the entry. A quote, dollar or backtick therefore gets two backslashes in front, one backslash
// becomes four, and a percent sign is doubled so that it is not read as a field code.
TEST(DesktopEntry, QuotesTheProgramForTheExecLine) {
  const std::string entry = desktopEntry("/opt/my apps/100%/ve\"st$ro`l\\ande", "/home/u/.local/share/applications/vestrolande.png");
  EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Vestrolande\n"), std::string::npos);
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/100%%/ve\\\\\"st\\\\$ro\\\\`l\\\\\\\\ande\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=/home/u/.local/share/applications/vestrolande.png\n"), std::string::npos);
  // An empty icon path leaves the whole Icon line out.
  EXPECT_EQ(desktopEntry("/usr/bin/vestrolande", "").find("Icon="), std::string::npos);
}

}  // namespace
