// The checks and the summary of wardrobe documents, held against nlohmann's own parser building
// the document: the same verdict and counts, except for the lone surrogates a browser writes,
// which are tolerated.
#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "json_checks.hpp"
#include "text.hpp"

using json = nlohmann::json;

namespace {

// The save rule read off a built document.
bool documentPasses(const json& document) {
  if (!document.is_object()) return false;
  const auto app = document.find("app");
  const auto version = document.find("version");
  const auto items = document.find("items");
  return app != document.end() && *app == "Vestrolande" && version != document.end() &&
         version->is_number_integer() && *version == 1 && items != document.end() && items->is_array();
}

std::size_t lengthOf(const json& document, const char* key) {
  const auto list = document.find(key);
  return list != document.end() && list->is_array() ? list->size() : 0;
}

// The photos the pieces of a built document name, which holds the last of each repeated key.
std::set<std::string> photosNamed(const json& document) {
  std::set<std::string> ids;
  const auto items = document.find("items");
  if (items == document.end() || !items->is_array()) return ids;
  for (const auto& piece : *items) {
    if (!piece.is_object()) continue;
    for (const char* key : {"photo", "original"}) {
      const auto id = piece.find(key);
      if (id != piece.end() && id->is_string() && isPhotoId(id->get<std::string>())) ids.insert(id->get<std::string>());
    }
  }
  return ids;
}

// Whether a JSON string escape of a UTF-16 surrogate occurs anywhere in the text.
bool hasSurrogateEscape(std::string_view text) {
  for (std::size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 1)) {
    const std::string_view digits = text.substr(at + 2, 2);
    if (digits.size() == 2 && (digits[0] == 'd' || digits[0] == 'D') && std::string_view("89abcdefABCDEF").find(digits[1]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = asText(data, size);
  const bool wellFormed = isWellFormedJson(text);
  const bool passes = passesSaveCheck(text);
  const json document = json::parse(text, nullptr, false);
  const bool parses = !document.is_discarded();

  require(!passes || wellFormed, "a document that passes the save check is well-formed", text);
  if (parses) {
    require(wellFormed, "what the parser reads is well-formed", text);
    require(passes == documentPasses(document), "the save check agrees with the built document", text);
    // What passes is stored as sent and read back by the app: written out again, it passes again.
    if (passes) require(passesSaveCheck(document.dump()), "a passing document passes again once re-written", text);

    const auto summary = summarizeWardrobe(text);
    require(summary.has_value() == document.is_object(), "a summary is had of every document that is an object", text);
    if (summary) {
      require(summary->pieces == lengthOf(document, "items") && summary->looks == lengthOf(document, "looks"),
              "the summary counts the pieces and looks of the built document", text);
      // A repeated key's earlier values may name more photos, never fewer: a snapshot keeps too many, not too few.
      const auto& ids = summary->photoIds;
      const auto named = photosNamed(document);
      require(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end() &&
                  std::includes(ids.begin(), ids.end(), named.begin(), named.end()),
              "the summary names each photo of the built document once, in order", text);
    }
  } else {
    require(!wellFormed || hasSurrogateEscape(text), "only surrogate escapes make unparsable text well-formed", text);
  }
  return 0;
}
