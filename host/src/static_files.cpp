/*
 * Maps a request onto an embedded file and prepares what is sent back. A decoded path becomes a
 * file name through cleanUrlPath, and that name's extension gives the Content-Type. The
 * Accept-Encoding header is judged separately, item by item, with the unnamed-namespace helpers
 * doing the trimming, comparing and quality reading. injectPage works on a copy of the page text.
 * Nothing here keeps state between calls, so the functions can be used in any order.
 */
#include "static_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "text.hpp"

std::string staticFileName(std::string_view decodedPath) {
  // Cleaning works on the decoded text, so dots and slashes that were written as escapes count
  // too: "/x/../favicon.ico" becomes "/favicon.ico" and then the icon's name.
  std::string name = cleanUrlPath(decodedPath);
  if (name.starts_with('/')) name.erase(0, 1);
  if (name.empty()) return "index.html";
  if (name == "favicon.ico") return "assets/vestrolande-icon.png";
  return name;
}

std::string_view contentTypeFor(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".png", "image/png"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept. Looking
  // only at the last segment keeps a dot in a folder name from passing as an extension.
  const std::string_view lastSegment = name.substr(name.rfind('/') + 1);
  const std::size_t dot = lastSegment.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension(lastSegment.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [known, type] : kTypes) {
      if (extension == known) return type;
    }
  }
  return "application/octet-stream";
}

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A quality of zero (q=0, q=0.0 up to three decimals) refuses a coding; any other value, or
// one that cannot be read, leaves it accepted.
bool refusedByQuality(std::string_view parameters) {
  std::size_t start = 0;
  while (start < parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view parameter = trimmed(parameters.substr(start, end - start));
    start = end + 1;
    // Other parameters are passed over; the first q found decides.
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
    const std::string_view value = trimmed(parameter.substr(2));
    if (value.empty() || value[0] != '0') return false;
    if (value.size() == 1) return true;
    // Five characters are "0." and three decimals, so "0.000" refuses, while "0.001" and the
    // overlong "0.0000" do not. A bare "0." refuses as well, since nothing but zeros follows the
    // dot.
    return value[1] == '.' && value.size() <= 5 && value.substr(2).find_first_not_of('0') == std::string_view::npos;
  }
  return false;
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
  std::optional<bool> gzip;
  std::optional<bool> any;
  std::size_t start = 0;
  while (start <= acceptEncoding.size()) {
    const std::size_t end = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
    const std::string_view item = acceptEncoding.substr(start, end - start);
    start = end + 1;
    const std::size_t semicolon = item.find(';');
    const std::string_view coding = trimmed(item.substr(0, semicolon));
    // The first test must come first: with no semicolon, npos + 1 would wrap to 0 and the coding
    // itself would be read as parameters.
    const bool accepted = semicolon == std::string_view::npos || !refusedByQuality(item.substr(semicolon + 1));
    if (equalsIgnoringCase(coding, "gzip") || equalsIgnoringCase(coding, "x-gzip")) {
      // Among repeated listings one accepted entry is enough.
      gzip = gzip.value_or(false) || accepted;
    } else if (coding == "*") {
      any = any.value_or(false) || accepted;
    }
  }
  // An explicit gzip entry outranks the wildcard, so "gzip;q=0, *" gives false. With neither
  // listed, as in an empty header, the answer is also false.
  return gzip.value_or(any.value_or(false));
}

std::string injectPage(std::string_view page, std::string_view token, std::string_view platformName,
                       std::string_view version) {
  static constexpr std::string_view kPlaceholder = R"(<meta name="quen-desktop" content="">)";
  static constexpr std::string_view kConnectSource = "connect-src ";

  std::string out(page);
  if (const std::size_t at = out.find(kPlaceholder); at != std::string::npos) {
    const std::string marker = R"(<meta name="quen-desktop" content=")" + std::string(token) +
                               R"(" data-platform=")" + std::string(platformName) +
                               R"(" data-version=")" + std::string(version) + R"(">)";
    out.replace(at, kPlaceholder.size(), marker);
  }
  if (const std::size_t at = out.find(kConnectSource); at != std::string::npos) {
    out.insert(at + kConnectSource.size(), "'self' ");
  }
  return out;
}
