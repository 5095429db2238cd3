/*
 * Converts and checks small pieces of text without keeping any state between calls. The parsers
 * walk their input once and return an empty optional, or false, when it does not fit. Base64 works
 * in both directions from one alphabet, with the reverse table derived from it at compile time.
 * Query reading splits the raw text first and then decodes each part through percentDecode, which
 * in turn relies on hexDigitValue; cookie reading leaves the value comparison to
 * constantTimeEquals.
 */
#include "text.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet: each of its characters maps to its position, 0 to 63, and every other byte
// to -1. `=` is among the -1 entries, so the decoder has to deal with it before the lookup.
constexpr std::array<signed char, 256> makeBase64Values() {
  std::array<signed char, 256> values{};
  for (auto& value : values) value = -1;
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
  }
  return values;
}
constexpr std::array<signed char, 256> kBase64Values = makeBase64Values();

}  // namespace

std::string base64Encode(std::string_view bytes, std::string_view prefix) {
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  // Filling with `=` up front means the tail below only overwrites the data characters.
  std::string out(prefix.size() + (bytes.size() + 2) / 3 * 4, '=');
  prefix.copy(out.data(), prefix.size());
  char* next = out.data() + prefix.size();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned triple = static_cast<unsigned char>(bytes[i]) << 16 |
                            static_cast<unsigned char>(bytes[i + 1]) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    *next++ = kBase64Alphabet[triple >> 18 & 63];
    *next++ = kBase64Alphabet[triple >> 12 & 63];
    *next++ = kBase64Alphabet[triple >> 6 & 63];
    *next++ = kBase64Alphabet[triple & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing low bytes count as zero. For "f" (0x66) the triple is 0x660000, whose top two
    // groups of six bits are 25 and 32, giving "Zg" before the "==" already there.
    unsigned triple = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) triple |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    *next++ = kBase64Alphabet[triple >> 18 & 63];
    *next++ = kBase64Alphabet[triple >> 12 & 63];
    if (rest == 2) *next = kBase64Alphabet[triple >> 6 & 63];  // the padding is already in place
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned quantum = 0;  // bits gathered so far
  int filled = 0;        // characters in the current group of four, padding included
  int padding = 0;
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding may only close the last group, after at least two characters of data.
      if (filled < 2) return std::nullopt;
      ++padding;
      ++filled;
    } else {
      const int value = kBase64Values[static_cast<unsigned char>(c)];
      // Once padding has begun no data may follow, either inside the group ("Zg=a") or after it
      // has closed. padding is never reset, so this holds to the end of the text.
      if (value < 0 || padding > 0) return std::nullopt;
      quantum = quantum << 6 | static_cast<unsigned>(value);
      ++filled;
    }
    if (filled == 4) {
      const int dataChars = 4 - padding;
      // Moves the bits up to where a full group would have them. "Zg==" gathers 0x660 from two
      // characters; shifted by 12 that is 0x660000, and the top byte is "f".
      quantum <<= 6 * padding;
      out += static_cast<char>(quantum >> 16 & 0xff);
      if (dataChars > 2) out += static_cast<char>(quantum >> 8 & 0xff);
      if (dataChars > 3) out += static_cast<char>(quantum & 0xff);
      if (padding > 0) {
        // With filled at -1 a further `=` fails the check for two data characters, and a data
        // character fails on padding.
        filled = -1;  // marks that the text has ended; anything but line breaks is an error
        continue;
      }
      quantum = 0;
      filled = 0;
    }
  }
  // A count of 1 to 3 means the text stopped inside a group.
  if (filled != 0 && filled != -1) return std::nullopt;
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string hexLower(std::span<const unsigned char> bytes) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differing bits are gathered with OR, so a later matching pair cannot clear an earlier
    // mismatch.
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

// Dots and slashes are outside the allowed set, so an accepted id is a single name and never a
// path.
bool isPhotoId(std::string_view id) {
  if (id.empty() || id.size() > 40) return false;
  for (const char c : id) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must be present: "%41" passes with i + 2 = 2 below the size of 3, while "%4"
      // is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigitValue(text[i + 1]);
      const int low = hexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // The result is not scanned again, so "%2541" yields "%41" and not "A".
      out += static_cast<char>(high << 4 | low);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> queryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // Splitting happens before decoding, so an escaped `&` or `=` stays part of its name or value.
    query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
    const std::size_t equals = pair.find('=');
    const auto name = percentDecode(pair.substr(0, equals), true);
    // A pair whose name or value has a broken escape is skipped, and a later pair with the same
    // key can still answer.
    if (!name || *name != key) continue;
    // A key without `=` is present with an empty value, which differs from the empty optional for
    // a missing key.
    if (equals == std::string_view::npos) return std::string{};
    auto value = percentDecode(pair.substr(equals + 1), true);
    if (value) return value;
  }
  return std::nullopt;
}

bool cookieHolds(std::string_view header, std::string_view name, std::string_view secret) {
  bool holds = false;
  std::size_t start = 0;
  while (start < header.size()) {
    const std::size_t end = std::min(header.find(';', start), header.size());
    std::string_view pair = header.substr(start, end - start);
    start = end + 1;
    const std::size_t first = pair.find_first_not_of(' ');
    if (first == std::string_view::npos) continue;
    pair.remove_prefix(first);
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != name) continue;
    // The comparison stands before `||` so that it still runs after an earlier match; swapping the
    // two would skip it.
    holds = constantTimeEquals(pair.substr(equals + 1), secret) || holds;
  }
  return holds;
}

std::string cleanUrlPath(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "..") {
      // At the root there is nothing to remove and the ".." is dropped: "/../a//./b/" gives
      // "/a/b".
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out = "/";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += '/';
    out += segments[i];
  }
  return out;
}
