#include "embedded.hpp"

#include <algorithm>

std::optional<std::string_view> findEmbedded(std::string_view name) {
  const auto files = embeddedFiles();
  const auto found = std::lower_bound(files.begin(), files.end(), name,
                                      [](const EmbeddedFile& file, std::string_view wanted) { return file.name < wanted; });
  if (found == files.end() || found->name != name) return std::nullopt;
  return found->bytes;
}
