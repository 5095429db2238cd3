// PowerShell single-quoted strings: the quoted text reads back as itself and ends exactly where
// the quoting ends, whatever apostrophes or typographic quotes it holds.
#include <array>
#include <optional>

#include "fuzz_support.hpp"
#include "shortcut_script.hpp"

namespace {

// PowerShell treats the apostrophe and U+2018 to U+201B alike as single quotes.
constexpr std::array<std::string_view, 5> kQuotes = {"'", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B"};

std::size_t quoteAt(std::string_view text, std::size_t at) {
  for (const auto mark : kQuotes) {
    if (text.substr(at).starts_with(mark)) return mark.size();
  }
  return 0;
}

struct Read {
  std::string text;
  std::size_t end;  // just after the closing quote
};

// Reads a single-quoted string as PowerShell's tokenizer does: a quote followed by another
// quote stands for the second one; a quote followed by anything else ends the string.
std::optional<Read> readSingleQuoted(std::string_view script) {
  const std::size_t opening = quoteAt(script, 0);
  if (opening == 0) return std::nullopt;
  std::string text;
  for (std::size_t i = opening; i < script.size();) {
    if (const std::size_t mark = quoteAt(script, i)) {
      const std::size_t next = quoteAt(script, i + mark);
      if (next == 0) return Read{text, i + mark};
      text.append(script.substr(i + mark, next));
      i += mark + next;
    } else {
      text += script[i++];
    }
  }
  return std::nullopt;  // never closed
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = asText(data, size);
  const std::string quoted = powerShellQuoted(text);
  const auto read = readSingleQuoted(quoted);
  require(read.has_value(), "the quoted text is a closed string", quoted);
  require(read->end == quoted.size(), "the string ends where the quoting ends", quoted);
  require(read->text == text, "the string reads back as the text", quoted);

  // In the shortcut script each quoted value is followed by more script: the values must not
  // run into it.
  const auto parts = splitAtNul(text);
  if (parts.size() == 2) {
    const std::string script = shortcutScript(parts[0], parts[1], parts[0]);
    const std::string_view head = "$s=(New-Object -ComObject WScript.Shell).CreateShortcut(";
    require(script.starts_with(head), "the script starts with the shortcut call", script);
    const auto first = readSingleQuoted(std::string_view(script).substr(head.size()));
    require(first && first->text == parts[0], "the shortcut file reads back", script);
    require(std::string_view(script).substr(head.size() + first->end).starts_with(");$s.TargetPath="),
            "the script goes on after the shortcut file", script);
  }
  return 0;
}
