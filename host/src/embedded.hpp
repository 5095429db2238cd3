#pragma once
// The browser application's files, carried inside the executable.

#include <optional>
#include <span>
#include <string_view>

struct EmbeddedFile {
  std::string_view name;  // path below ui/, with forward slashes
  std::string_view bytes;
};

// Every file under ui/, sorted by name; defined in the source generated at build time.
std::span<const EmbeddedFile> embeddedFiles();

// The bytes of the file with exactly this name; nothing for a folder or an unknown name.
std::optional<std::string_view> findEmbedded(std::string_view name);
