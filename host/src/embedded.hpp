#pragma once
// The browser application's files, carried inside the executable.

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct EmbeddedFile {
  std::string_view name;   // path below ui/, with forward slashes
  std::string_view bytes;  // as carried: one gzip member when `gzipped`
  bool gzipped;
};

// Every file under ui/, sorted by name; defined in the source generated at build time.
std::span<const EmbeddedFile> embeddedFiles();

// The file with exactly this name as carried; nothing for a folder or an unknown name.
const EmbeddedFile* findEmbeddedFile(std::string_view name);

// The content of the file with exactly this name, unpacked when it is carried compressed.
std::optional<std::string> findEmbedded(std::string_view name);

// The content of a carried file, unpacked when it is carried compressed; nothing only when the
// executable itself is damaged.
std::optional<std::string> contentOf(const EmbeddedFile& file);
