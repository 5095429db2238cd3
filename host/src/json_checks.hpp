#pragma once
// What the host checks and reads of wardrobe documents, without building them in memory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether `text` is one well-formed JSON text.
bool isWellFormedJson(std::string_view text);

// Whether `text` is one well-formed JSON text whose top level is an object with `app` equal to
// "Vestrolande", `version` the integer 1 and `items` an array. Other keys are not examined.
bool passesSaveCheck(std::string_view text);

// What a snapshot keeps a record of: the counts of pieces and looks, and the photos the pieces
// name (`photo` and `original`), each once, in ascending order; values that break the photo id
// rule name no photo.
struct WardrobeSummary {
  std::size_t pieces = 0;
  std::size_t looks = 0;
  std::vector<std::string> photoIds;
};

// The summary of a well-formed document (`items` or `looks` that are no arrays count none);
// nothing when `text` is not one well-formed JSON text whose top level is an object.
std::optional<WardrobeSummary> summarizeWardrobe(std::string_view text);

// The summary of a document that passes the save check, read in one pass; nothing otherwise.
std::optional<WardrobeSummary> summarizeSavedWardrobe(std::string_view text);
