#pragma once
// Paths are UTF-8 text inside the host; these convert at the edge to the system's own form,
// which on Windows is UTF-16 (a plain std::string would go through the ANSI code page there).
// Each platform file defines them with the system's own conversion.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path pathFromUtf8(std::string_view text);

std::string utf8FromPath(const std::filesystem::path& path);

// A folder's path written one way: `.` and `..` resolved lexically and no trailing separator,
// so that it reads the same wherever it is reported.
inline std::filesystem::path cleanFolderPath(const std::filesystem::path& folder) {
  auto cleaned = folder.lexically_normal();
  if (!cleaned.has_filename() && cleaned != cleaned.root_path()) cleaned = cleaned.parent_path();
  return cleaned;
}
