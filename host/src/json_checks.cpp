#include "json_checks.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "settings.hpp"
#include "text.hpp"

using json = nlohmann::json;

namespace {

// The code unit of a `\uXXXX` escape starting at `at`, if there is one.
std::optional<unsigned> escapeAt(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0) return std::nullopt;
    unit = unit << 4 | static_cast<unsigned>(digit);
  }
  return unit;
}

// A browser's JSON.stringify writes a lone UTF-16 surrogate (as left by cutting a text between
// the two halves of an emoji) as a \uD8xx escape, which the JSON reader refuses. Such a document
// is still the user's data, so the checks read those escapes as U+FFFD; the stored bytes stay
// as sent. Returns nothing when the text has no lone surrogate, to spare the copy.
std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text) {
  std::optional<std::string> fixed;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inString) {
      inString = c == '"';
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (c == '\\') {
      const auto unit = escapeAt(text, i);
      if (!unit) {
        ++i;  // a two-character escape such as \\ or \"
        continue;
      }
      const bool high = *unit >= 0xD800 && *unit <= 0xDBFF;
      const bool low = *unit >= 0xDC00 && *unit <= 0xDFFF;
      if (high) {
        const auto next = escapeAt(text, i + 6);
        if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
          i += 11;  // a proper pair
          continue;
        }
      }
      if (high || low) {
        if (!fixed) fixed.emplace(text);
        fixed->replace(i, 6, "\\ufffd");
      }
      i += 5;
    }
  }
  return fixed;
}

template <class Check>
auto checkTolerantly(std::string_view text, Check check) {
  if (const auto fixed = withLoneSurrogatesReplaced(text)) return check(std::string_view(*fixed));
  return check(text);
}

// Reads in one pass what the host looks at in a wardrobe document: the three keys of the save
// check, the counts of pieces and looks, and the photos that the pieces' `photo` and `original`
// hold. For each top-level key the last occurrence counts, as a browser reads the document; the
// photos come from every occurrence, so none is missed.
class WardrobeReader : public json::json_sax_t {
 public:
  bool topIsObject = false;
  bool appOk = false;
  bool versionOk = false;
  bool itemsOk = false;
  WardrobeSummary summary;

  bool null() override { return value(Kind::Other); }
  bool boolean(bool) override { return value(Kind::Other); }
  bool number_integer(number_integer_t number) override { return value(number == 1 ? Kind::One : Kind::Other); }
  bool number_unsigned(number_unsigned_t number) override { return value(number == 1 ? Kind::One : Kind::Other); }
  bool number_float(number_float_t, const string_t&) override { return value(Kind::Other); }
  bool binary(binary_t&) override { return value(Kind::Other); }
  bool string(string_t& text) override {
    if (depth_ == 3 && list_ == Key::Items && pieceKeyNamesPhoto_ && isPhotoId(text)) summary.photoIds.push_back(text);
    return value(text == settings::kAppName ? Kind::AppName : Kind::Other);
  }
  bool start_object(std::size_t) override {
    if (depth_ == 0) topIsObject = true;
    value(Kind::Other);
    ++depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    value(Kind::Array);
    ++depth_;
    return true;
  }
  bool end_object() override { return end(); }
  bool end_array() override { return end(); }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      key_ = name == "app"       ? Key::App
             : name == "version" ? Key::Version
             : name == "items"   ? Key::Items
             : name == "looks"   ? Key::Looks
                                 : Key::None;
    }
    if (depth_ == 3) pieceKeyNamesPhoto_ = name == "photo" || name == "original";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  enum class Kind { AppName, One, Array, Other };
  enum class Key { None, App, Version, Items, Looks };
  int depth_ = 0;
  Key key_ = Key::None;   // the top-level key whose value comes next
  Key list_ = Key::None;  // the top-level array being read
  bool pieceKeyNamesPhoto_ = false;

  bool value(Kind kind) {
    if (depth_ == 1) {
      if (key_ == Key::App) appOk = kind == Kind::AppName;
      if (key_ == Key::Version) versionOk = kind == Kind::One;
      if (key_ == Key::Items) {
        itemsOk = kind == Kind::Array;
        summary.pieces = 0;
      }
      if (key_ == Key::Looks) summary.looks = 0;
      list_ = kind == Kind::Array ? key_ : Key::None;
      key_ = Key::None;
    } else if (depth_ == 2) {
      if (list_ == Key::Items) ++summary.pieces;
      if (list_ == Key::Looks) ++summary.looks;
    }
    if (depth_ == 3) pieceKeyNamesPhoto_ = false;
    return true;
  }

  bool end() {
    if (--depth_ == 1) list_ = Key::None;
    return depth_ >= 0;
  }
};

// The reader after a whole document; nothing when `text` is not one well-formed JSON text.
std::optional<WardrobeReader> readWardrobe(std::string_view text) {
  return checkTolerantly(text, [](std::string_view candidate) -> std::optional<WardrobeReader> {
    WardrobeReader reader;
    if (!json::sax_parse(candidate.begin(), candidate.end(), &reader)) return std::nullopt;
    return reader;
  });
}

bool savable(const WardrobeReader& reader) {
  return reader.topIsObject && reader.appOk && reader.versionOk && reader.itemsOk;
}

// The reader's summary, each photo named once, in ascending order.
WardrobeSummary summaryOf(WardrobeReader&& reader) {
  auto& ids = reader.summary.photoIds;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return std::move(reader.summary);
}

}  // namespace

bool isWellFormedJson(std::string_view text) {
  return checkTolerantly(text, [](std::string_view candidate) { return json::accept(candidate); });
}

bool passesSaveCheck(std::string_view text) {
  const auto reader = readWardrobe(text);
  return reader && savable(*reader);
}

std::optional<WardrobeSummary> summarizeWardrobe(std::string_view text) {
  auto reader = readWardrobe(text);
  if (!reader || !reader->topIsObject) return std::nullopt;
  return summaryOf(std::move(*reader));
}

std::optional<WardrobeSummary> summarizeSavedWardrobe(std::string_view text) {
  auto reader = readWardrobe(text);
  if (!reader || !savable(*reader)) return std::nullopt;
  return summaryOf(std::move(*reader));
}
