#include "static_files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "text.hpp"

std::string staticFileName(std::string_view decodedPath) {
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
