#pragma once
// What every fuzz target shares: the input as text, splitting it into parts, and a property
// check that stops the run with the failing input (libFuzzer saves it when the process aborts).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every NUL byte: a list of arguments or fields that may hold any other byte.
inline std::vector<std::string> splitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\0', start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

inline void require(bool holds, const char* property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "Property broken: %s\n%.*s\n", property, static_cast<int>(detail.size()), detail.data());
  std::abort();
}
