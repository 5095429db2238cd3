/*
 * Follows what serving a page file takes: a URL path becomes an embedded name, the name gives a
 * content type, the page gets its token and policy written in, and the Accept-Encoding value
 * decides whether packed bytes may be sent. The later tests check the embedded data itself against
 * the files in VESTROLANDE_UI_DIR and the unpacking against damaged input. They rely on index.html
 * being embedded plain and app.js being embedded packed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "embedded.hpp"
#include "gzip.hpp"
#include "static_files.hpp"

namespace {

// Dot segments and repeated slashes are resolved before the leading slash is dropped, so the
// result stays a relative name. "/" and "/favicon.ico" are the two paths with a name of their own,
// and "/assets/" yields a name without its slash.
TEST(StaticFileName, MapsPathsOntoEmbeddedNames) {
  struct Case {
    std::string_view path, name;
  };
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/../../index.html", "index.html"},
      {"//engine.js", "engine.js"},
      {"/favicon.ico", "assets/vestrolande-icon.png"},
      {"/assets/", "assets"},
      {"/assets/../style.css", "style.css"},
  };
  for (const auto& c : cases) EXPECT_EQ(staticFileName(c.path), c.name) << c.path;
}

// Only what follows the last dot counts, so "a.js.map" is not a script. An unknown or absent
// extension falls back to the plain byte type.
TEST(ContentType, FollowsTheLastExtensionWithoutRegardToCase) {
  struct Case {
    std::string_view name, type;
  };
  const Case cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"INDEX.HTML", "text/html; charset=utf-8"},
      {"style.css", "text/css; charset=utf-8"},
      {"app.js", "text/javascript; charset=utf-8"},
      {"assets/vestrolande-icon.png", "image/png"},
      {"assets/LICENSE-MonaSans.txt", "text/plain; charset=utf-8"},
      {"archive.tar.gz", "application/octet-stream"},
      {"a.js.map", "application/octet-stream"},
      {"assets.png/readme", "application/octet-stream"},  // a dot in a folder name does not count
      {"README", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(contentTypeFor(c.name), c.type) << c.name;
}

// Two edits are made: the empty marker receives the token, platform and version, and 'self'
// becomes the first source of connect-src. Without the second, the policy would keep the page from
// calling the host that served it.
TEST(InjectPage, WritesTheMarkerAndOpensTheHostToThePage) {
  const std::string page =
      R"(<meta name="quen-desktop" content=""><meta http-equiv="Content-Security-Policy" )"
      R"(content="default-src 'none'; connect-src https://a.example https://b.example; base-uri 'none'">)";
  const std::string out = injectPage(page, "abc123", "linux", "1.0.0");
  EXPECT_EQ(out,
            R"(<meta name="quen-desktop" content="abc123" data-platform="linux" data-version="1.0.0">)"
            R"(<meta http-equiv="Content-Security-Policy" )"
            R"(content="default-src 'none'; connect-src 'self' https://a.example https://b.example; base-uri 'none'">)");
}

// Each edit stands alone: a page with just one of the two places gets just that one changed, and a
// page with neither comes back as it was.
TEST(InjectPage, ReplacesOnlyTheFirstOccurrenceAndSkipsWhatIsAbsent) {
  EXPECT_EQ(injectPage("no marker here", "t", "linux", "1.0.0"), "no marker here");
  EXPECT_EQ(injectPage("connect-src a; connect-src b", "t", "linux", "1.0.0"), "connect-src 'self' a; connect-src b");
  const std::string twice = R"(<meta name="quen-desktop" content=""><meta name="quen-desktop" content="">)";
  EXPECT_EQ(injectPage(twice, "t", "windows", "1.0.0"),
            R"(<meta name="quen-desktop" content="t" data-platform="windows" data-version="1.0.0">)"
            R"(<meta name="quen-desktop" content="">)");
  // Near misses of the placeholder are left alone.
  EXPECT_EQ(injectPage(R"(<meta name="quen-desktop" content="x">)", "t", "linux", "1.0.0"),
            R"(<meta name="quen-desktop" content="x">)");
  // The directive is matched with the space after it, so a tab there means no match.
  EXPECT_EQ(injectPage("connect-src\t'none'", "t", "linux", "1.0.0"), "connect-src\t'none'");
}

// An entry that names gzip or x-gzip outranks "*", wherever it stands in the list. The wildcard
// decides only when gzip is not named, and a quality of zero turns an entry into a refusal.
TEST(AcceptsGzip, ReadsTheListWithItsQualities) {
  struct Case {
    std::string_view value;
    bool gzip;
  };
  const Case cases[] = {
      {"gzip, deflate, br, zstd", true},  // what Chromium sends
      {"GZIP", true},
      {"x-gzip", true},
      {" deflate ,gzip ", true},
      {"gzip;q=0.5", true},
      {"gzip; q=1.000", true},
      {"*", true},
      {"br;q=1, *;q=0.1", true},
      {"", false},
      {"identity", false},
      {"deflate, br", false},
      {"gzip;q=0", false},
      {"gzip;Q=0.000", false},
      {"gzip;q=0, *", false},       // named with q=0, it stays refused whatever * says
      {"*;q=0", false},
      {"*, gzip;q=0", false},
      {"gzip;q=0, gzip", true},     // listed twice, once acceptably
      {"gzip;q=0.0001", true},       // not a quality of zero as written, so not a refusal
      {"gzipped", false},
      {"gzip,", true},
      {",,", false},
  };
  for (const auto& c : cases) EXPECT_EQ(acceptsGzip(c.value), c.gzip) << c.value;
}

// Compares the embedded content, unpacked where needed, with the source file byte for byte, which
// also catches a build that carries an outdated copy.
TEST(Embedded, EveryFileUnpacksToItsFileInUi) {
  for (const EmbeddedFile& file : embeddedFiles()) {
    // Binary mode keeps Windows from translating line ends, which would make equal files differ.
    std::ifstream in(std::filesystem::path(VESTROLANDE_UI_DIR) / file.name, std::ios::binary);
    ASSERT_TRUE(in) << file.name;
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contentOf(file), onDisk) << file.name;
    // Packing is worth its cost only where it saves bytes, so a packed file must be strictly
    // smaller than its source.
    if (file.gzipped) EXPECT_LT(file.bytes.size(), onDisk.size()) << file.name;
  }
  // The host writes into the page for every request, so it is carried as it is.
  ASSERT_NE(findEmbeddedFile("index.html"), nullptr);
  EXPECT_FALSE(findEmbeddedFile("index.html")->gzipped);
  EXPECT_TRUE(findEmbeddedFile("app.js")->gzipped);
}

// Each damaged variant starts from a real packed file that is first shown to unpack, so a refusal
// is due to the damage alone.
TEST(Gunzip, RefusesWhatIsNotOneWholeMember) {
  const EmbeddedFile* file = findEmbeddedFile("app.js");
  ASSERT_TRUE(file && file->gzipped);
  const std::string packed(file->bytes);
  ASSERT_TRUE(gunzip(packed).has_value());
  std::string damagedCheck = packed;
  // A gzip member ends with four bytes of CRC-32 and four of length, so the fifth byte from the
  // end is the last one of the CRC.
  damagedCheck[damagedCheck.size() - 5] ^= 1;  // the CRC-32 in the trailer
  std::string damagedData = packed;
  // Changes a byte in the middle of the data. Even if the stream still decodes, the checksum no
  // longer fits.
  damagedData[packed.size() / 2] ^= 0x55;
  // Ten bytes are just the fixed gzip header with no data after it. Two members in a row are legal
  // gzip, yet gunzip takes exactly one, so the doubled file is refused like any other trailing
  // bytes.
  for (const std::string& broken : {packed.substr(0, packed.size() - 1), packed.substr(0, 10), packed + "x",
                                    packed + packed, damagedCheck, damagedData, std::string("plain text"), std::string()}) {
    EXPECT_FALSE(gunzip(broken).has_value()) << broken.size();
  }
}

TEST(Embedded, CarriesThePageAndFindsOnlyExactNames) {
  // The empty marker must be in the embedded page exactly as injectPage looks for it, or the token
  // would never reach the page.
  const auto page = findEmbedded("index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find(R"(<meta name="quen-desktop" content="">)"), std::string_view::npos);
  EXPECT_FALSE(findEmbedded("INDEX.HTML").has_value());
  EXPECT_FALSE(findEmbedded("/index.html").has_value());
  EXPECT_FALSE(findEmbedded("").has_value());
  const auto files = embeddedFiles();
  // Strictly rising names mean the table is sorted and free of duplicates.
  for (std::size_t i = 1; i < files.size(); ++i) EXPECT_LT(files[i - 1].name, files[i].name);
}

}  // namespace
