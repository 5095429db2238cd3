#include "photos.hpp"

#include <algorithm>
#include <array>

#include "files.hpp"
#include "paths.hpp"
#include "settings.hpp"
#include "text.hpp"

namespace {

struct PhotoFormat {
  std::string_view head;  // the data URL's text before its first comma
  std::string_view extension;
  std::string_view mediaType;
};

// The order is also the search order of readPhoto: if an id has both a png and a webp file, the
// png is returned.
constexpr std::array<PhotoFormat, 3> kFormats = {{
    {"data:image/png;base64", "png", "image/png"},
    {"data:image/jpeg;base64", "jpg", "image/jpeg"},
    {"data:image/webp;base64", "webp", "image/webp"},
}};

// Joins the id into the path unchecked, so callers must have passed it through isPhotoId first.
std::filesystem::path photoFile(const std::filesystem::path& folder, std::string_view id,
                                std::string_view extension) {
  return folder / pathFromUtf8(std::string(id) + "." + std::string(extension));
}

}  // namespace

Status putPhoto(const std::filesystem::path& folder, std::string_view id, std::string_view dataUrl) {
  const std::size_t comma = dataUrl.find(',');
  // The limit applies to the whole data URL, base64 text included, and is checked before anything
  // is decoded.
  if (!isPhotoId(id) || dataUrl.size() > settings::kPhotoLimit || comma == std::string_view::npos) {
    return Failure{"Invalid photo"};
  }
  const std::string_view head = dataUrl.substr(0, comma);
  // The head must match a row exactly. In data:image/png;base64,AAAA the comma is at index 21, so
  // the first 21 characters are compared and decoding starts at index 22; an extra parameter or a
  // capital letter in the head means refusal.
  const auto format = std::find_if(kFormats.begin(), kFormats.end(),
                                   [&](const PhotoFormat& known) { return known.head == head; });
  if (format == kFormats.end()) return Failure{"Unsupported photo format"};
  const auto bytes = base64Decode(dataUrl.substr(comma + 1));
  if (!bytes) return Failure{"Invalid photo data"};

  // The new file is in place before the old ones go, so a failed write never leaves the id
  // without the photo it had.
  if (auto written = writeAtomic(photoFile(folder, id, format->extension), *bytes); !written) {
    return written;
  }
  for (const auto& other : kFormats) {
    if (other.extension == format->extension) continue;
    std::error_code ignored;
    std::filesystem::remove(photoFile(folder, id, other.extension), ignored);
  }
  return success();
}

std::optional<PhotoFile> readPhoto(const std::filesystem::path& folder, std::string_view id) {
  if (!isPhotoId(id)) return std::nullopt;
  for (const auto& format : kFormats) {
    auto content = readFile(photoFile(folder, id, format.extension));
    // A failed read and an absent file are treated alike: the next extension is tried.
    if (!content || !content.value()) continue;
    return PhotoFile{std::move(*content.value()), format.mediaType};
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> photoFileOf(const std::filesystem::path& folder, std::string_view id) {
  if (!isPhotoId(id)) return std::nullopt;
  for (const auto& format : kFormats) {
    auto file = photoFile(folder, id, format.extension);
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file, ignored)) return file;
  }
  return std::nullopt;
}

std::optional<std::string> getPhoto(const std::filesystem::path& folder, std::string_view id) {
  const auto photo = readPhoto(folder, id);
  if (!photo) return std::nullopt;
  // The media type comes from the table row, not from the bytes, so the URL's head is one that
  // putPhoto accepts again.
  return base64Encode(photo->bytes, "data:" + std::string(photo->mediaType) + ";base64,");
}

void deletePhoto(const std::filesystem::path& folder, std::string_view id) {
  if (!isPhotoId(id)) return;
  for (const auto& format : kFormats) {
    std::error_code ignored;
    std::filesystem::remove(photoFile(folder, id, format.extension), ignored);
  }
}

std::optional<std::string> photoIdOfFile(std::string_view fileName) {
  // Splits at the last dot, so a.b.png gives the base a.b, which must then pass the id rule as a
  // whole.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = fileName.substr(dot + 1);
  const std::string_view base = fileName.substr(0, dot);
  const bool known = std::any_of(kFormats.begin(), kFormats.end(),
                                 [&](const PhotoFormat& format) { return format.extension == extension; });
  if (!known || !isPhotoId(base)) return std::nullopt;
  return std::string(base);
}

std::vector<std::string> listPhotos(const std::filesystem::path& folder) {
  std::vector<std::string> ids;
  for (const auto& name : namesIn(folder)) {
    if (auto id = photoIdOfFile(name)) ids.push_back(std::move(*id));
  }
  return ids;
}
