#include "shortcut_script.hpp"

#include <array>

std::string powerShellQuoted(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kQuotes = {
      "'", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B"};
  std::string out = "'";
  for (std::size_t i = 0; i < text.size();) {
    bool quote = false;
    for (const auto mark : kQuotes) {
      if (text.substr(i).starts_with(mark)) {
        out.append(mark).append(mark);
        i += mark.size();
        quote = true;
        break;
      }
    }
    if (!quote) out += text[i++];
  }
  return out + "'";
}

std::string shortcutScript(std::string_view shortcutFile, std::string_view target, std::string_view targetFolder) {
  return "$s=(New-Object -ComObject WScript.Shell).CreateShortcut(" + powerShellQuoted(shortcutFile) +
         ");$s.TargetPath=" + powerShellQuoted(target) + ";$s.WorkingDirectory=" + powerShellQuoted(targetFolder) +
         ";$s.IconLocation=" + powerShellQuoted(std::string(target) + ",0") +
         ";$s.Description='Vestrolande wardrobe stylist';$s.Save()";
}

namespace {

// A plain string value of the file: backslashes and line breaks escaped.
std::string stringValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// One argument of an Exec line: quoted, with the characters the quoting reserves escaped, then
// written as a string value, with % doubled since Exec gives it a meaning of its own.
std::string execArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (const char c : stringValue(quoted)) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

std::string desktopEntry(std::string_view target, std::string_view iconFile) {
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Vestrolande\n"
      "Comment=Vestrolande wardrobe stylist\n"
      "Exec=" +
      execArgument(target) + "\n";
  if (!iconFile.empty()) entry += "Icon=" + stringValue(iconFile) + "\n";
  entry +=
      "Terminal=false\n"
      "Categories=Utility;\n";
  return entry;
}
