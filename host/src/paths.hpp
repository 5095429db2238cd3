#pragma once
// Paths are UTF-8 text inside the host; these convert at the edge to the system's own form,
// which on Windows is UTF-16 (a plain std::string would go through the ANSI code page there).
// Each platform file defines them with the system's own conversion.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path pathFromUtf8(std::string_view text);

std::string utf8FromPath(const std::filesystem::path& path);
