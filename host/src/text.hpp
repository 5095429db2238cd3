#pragma once
// Small text routines of the host: encodings, comparisons and the name rules it applies.

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Standard base64 with `=` padding and no line breaks, after `prefix` (a data URL's head, say),
// written into one string of the final size.
std::string base64Encode(std::string_view bytes, std::string_view prefix = {});

// Standard base64 with `=` padding required; carriage returns and line feeds are skipped.
// Nothing when the text is not such base64.
std::optional<std::string> base64Decode(std::string_view text);

// The value of one hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c);

// Lowercase hexadecimal, two digits a byte, high half first.
std::string hexLower(std::span<const unsigned char> bytes);

// Compares without an early exit, so the time taken does not tell how much of a secret
// matched; texts of different lengths never match.
bool constantTimeEquals(std::string_view a, std::string_view b);

// The rule for photo ids: 1 to 40 ASCII letters, digits, `_` or `-`.
bool isPhotoId(std::string_view id);

// Decodes %XX escapes (and `+` as a space when `plusIsSpace`); nothing when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// The first value of `key` in a URL query (`a=1&b=2`), decoded.
std::optional<std::string> queryValue(std::string_view query, std::string_view key);

// Whether a Cookie header (`a=1; b=2`) holds `name` with a value equal to `secret`, compared in
// constant time; a name listed more than once matches when any of its values does.
bool cookieHolds(std::string_view header, std::string_view name, std::string_view secret);

// Lexical cleaning of a URL path: repeated slashes become one, `.` segments go, `..` removes
// the segment before it without going above the root, and a trailing slash goes.
std::string cleanUrlPath(std::string_view path);
