#include "link_check.hpp"

#include <algorithm>
#include <cctype>

#include "settings.hpp"

namespace {

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> allowedLink(std::string_view url) {
  // Control characters, spaces and non-ASCII bytes have no place in a link we pass on; nor has
  // a backslash, which browsers read as a slash: https://evil.example\@open-meteo.com/ would
  // look like open-meteo.com here and open evil.example there.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '\\') return std::nullopt;
  }

  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + colon, isSchemeChar)) {
    return std::nullopt;
  }
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "https") return std::nullopt;

  const std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  const std::string_view afterSlashes = rest.substr(2);
  const std::string_view authority = afterSlashes.substr(0, afterSlashes.find_first_of("/?#"));

  // Anything up to the last `@` is user information, not the host: https://a.com@b.example/ goes to b.example.
  const std::size_t at = authority.rfind('@');
  const std::string_view hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
  const std::size_t portColon = hostAndPort.find(':');
  const std::string_view host = hostAndPort.substr(0, portColon);
  if (portColon != std::string_view::npos) {
    const std::string_view port = hostAndPort.substr(portColon + 1);
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
      return std::nullopt;
    }
  }

  const auto& allowed = settings::kAllowedLinkHosts;
  if (std::find(allowed.begin(), allowed.end(), host) == allowed.end()) return std::nullopt;
  return scheme + ":" + std::string(rest);
}
