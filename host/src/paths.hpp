#pragma once
// Paths are UTF-8 text inside the host; these convert at the edge to the system's own form,
// which on Windows is UTF-16 (a plain std::string would go through the ANSI code page there).

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
