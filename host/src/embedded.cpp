/*
 * Finds carried files by binary search on their names and unpacks the gzipped ones, which works
 * only while the table stays sorted.
 */
#include "embedded.hpp"

#include <algorithm>

#include "gzip.hpp"

const EmbeddedFile* findEmbeddedFile(std::string_view name) {
  const auto files = embeddedFiles();
  const auto found = std::lower_bound(files.begin(), files.end(), name,
                                      [](const EmbeddedFile& file, std::string_view wanted) { return file.name < wanted; });
  // lower_bound gives the first name not less than the wanted one, so a missing "a.js" can land on
  // "b.js".
  if (found == files.end() || found->name != name) return nullptr;
  return &*found;
}

std::optional<std::string> findEmbedded(std::string_view name) {
  const EmbeddedFile* file = findEmbeddedFile(name);
  if (!file) return std::nullopt;
  return contentOf(*file);
}

std::optional<std::string> contentOf(const EmbeddedFile& file) {
  if (!file.gzipped) return std::string(file.bytes);
  return gunzip(file.bytes);
}
