#pragma once
// Photos as single files in the photos folder: <id>.png, <id>.jpg or <id>.webp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

// Stores a photo data URL's image bytes under `id`, leaving no other file for that id.
Status putPhoto(const std::filesystem::path& folder, std::string_view id, std::string_view dataUrl);

struct PhotoFile {
  std::string bytes;
  std::string_view mediaType;  // image/png, image/jpeg or image/webp, by the file's extension
};

// The bytes of the photo stored under `id`; nothing for an id that breaks the rule or has no file.
std::optional<PhotoFile> readPhoto(const std::filesystem::path& folder, std::string_view id);

// The file that holds the photo `id` in `folder`: <id>.png, <id>.jpg or <id>.webp.
std::optional<std::filesystem::path> photoFileOf(const std::filesystem::path& folder, std::string_view id);

// The photo stored under `id` as a data URL; nothing for an id that breaks the rule or has no file.
std::optional<std::string> getPhoto(const std::filesystem::path& folder, std::string_view id);

// Removes every file of `id`; a missing file or an id that breaks the rule is no error.
void deletePhoto(const std::filesystem::path& folder, std::string_view id);

// The ids of the photos in the folder, in ascending byte order; files of other names are skipped.
std::vector<std::string> listPhotos(const std::filesystem::path& folder);

// The photo id a file name stands for, when it is `<id>.png`, `<id>.jpg` or `<id>.webp` exactly.
std::optional<std::string> photoIdOfFile(std::string_view fileName);
