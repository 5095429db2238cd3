// Request paths and queries: percent-decoding, lexical cleaning and the name of the embedded
// file asked for. Whatever the path, the name stays inside the ui folder.
#include "fuzz_support.hpp"
#include "static_files.hpp"
#include "text.hpp"

namespace {

// A name is inside the root when it is relative and none of its segments is empty, `.` or `..`.
bool staysInsideRoot(std::string_view name) {
  if (name.empty() || name.starts_with('/')) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find('/', start);
    const std::string_view segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = asText(data, size);
  const std::size_t question = text.find('?');
  const std::string_view path = text.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view{} : text.substr(question + 1);

  if (const auto decoded = percentDecode(path, false)) {
    require(decoded->size() <= path.size(), "decoding never lengthens the text");
    const std::string cleaned = cleanUrlPath(*decoded);
    require(cleaned.starts_with('/'), "a cleaned path is absolute", cleaned);
    require(cleanUrlPath(cleaned) == cleaned, "cleaning twice changes nothing", cleaned);
    const std::string name = staticFileName(*decoded);
    require(staysInsideRoot(name), "the file name stays inside the ui folder", name);
    const std::string_view type = contentTypeFor(name);
    require(!type.empty() && type.find('\n') == std::string_view::npos, "a content type is one line", type);
  }

  // Decoding what was encoded gives it back, for every byte.
  std::string encoded;
  for (const char c : path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 15];
  }
  const auto back = percentDecode(encoded, true);
  require(back && *back == path, "percent-decoding reverses percent-encoding");

  for (const std::string_view key : {"t", "", "a b"}) {
    if (const auto value = queryValue(query, key)) require(value->size() <= query.size(), "a query value comes from the query");
  }
  return 0;
}
