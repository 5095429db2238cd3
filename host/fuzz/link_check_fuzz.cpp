// Links handed to the default browser: an accepted link goes, as a browser reads it, to one of
// the allowed hosts, and accepting is stable.
#include <algorithm>
#include <cctype>

#include "fuzz_support.hpp"
#include "link_check.hpp"
#include "settings.hpp"

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The host a browser finds in an https URL, following the WHATWG URL rules for special schemes
// written independently of the check: any run of slashes or backslashes after the scheme, the
// authority ending at the first slash, backslash, `?` or `#`, user information up to the last
// `@`, the port after a colon outside brackets; the host compared in lower case.
std::string browserHost(std::string_view url) {
  std::string_view rest = url.substr(url.find(':') + 1);
  while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.remove_prefix(1);
  std::string_view authority = rest.substr(0, rest.find_first_of("/\\?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::size_t colon = authority.find(':');
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    colon = close == std::string_view::npos ? std::string_view::npos : authority.find(':', close);
  }
  return lower(authority.substr(0, colon));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url = asText(data, size);
  const auto link = allowedLink(url);
  if (!link) return 0;
  const auto& allowed = settings::kAllowedLinkHosts;
  const std::string host = browserHost(*link);
  require(std::find(allowed.begin(), allowed.end(), host) != allowed.end(), "an accepted link goes to an allowed host", *link);
  require(link->starts_with("https://"), "an accepted link is https in lower case", *link);
  require(allowedLink(*link) == link, "an accepted link is accepted again unchanged", *link);
  return 0;
}
