// The checks on wardrobe documents, held against nlohmann's own parser building the document:
// the same verdict, except for the lone surrogates a browser writes, which are tolerated.
#include <nlohmann/json.hpp>

#include "fuzz_support.hpp"
#include "json_checks.hpp"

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
  } else {
    require(!wellFormed || hasSurrogateEscape(text), "only surrogate escapes make unparsable text well-formed", text);
  }
  return 0;
}
