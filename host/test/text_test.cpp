/*
 * Checks the small text helpers with tables of inputs and exact results: comparing secrets,
 * finding a cookie, judging photo ids, writing hex, and cleaning and decoding URL parts. The
 * functions are independent of one another and keep no state. Many rows are near misses, one
 * character away from a match.
 */
#include <gtest/gtest.h>

#include "text.hpp"

namespace {

// The last row holds zero bytes and differs only after them, so the comparison must go by length
// and not stop at a terminator.
TEST(ConstantTimeEquals, MatchesOnlyIdenticalTexts) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"abc", "abc", true},
      {"abc", "abd", false},
      {"abc", "ab", false},     // a prefix is not a match
      {"ab", "abc", false},
      {"", "a", false},
      {"ABC", "abc", false},    // tokens are compared exactly
      {std::string_view("a\0b", 3), std::string_view("a\0c", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(constantTimeEquals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// All cookies in the header are tried until one has both the name and the secret, so a wrong value
// under the same name does not end the search. Values are compared as written, quotes included.
TEST(CookieHolds, FindsTheNamedCookieWithTheSecretOnly) {
  struct Case {
    std::string_view header;
    bool holds;
  };
  const Case cases[] = {
      {"k=s3cret", true},
      {"a=1; k=s3cret; b=2", true},
      {"a=1;k=s3cret", true},           // the space after a semicolon is optional
      {"k=wrong; k=s3cret", true},      // the same name from another path comes first
      {"k=s3cret2", false},             // a longer value is another value
      {"k=s3cre", false},
      {"kk=s3cret; xk=s3cret", false},  // names are matched whole
      {"K=s3cret", false},
      {"k =s3cret", false},
      {"k=\"s3cret\"", false},
      {"k", false},
      {"s3cret", false},
      {"", false},
      {";;; ;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(cookieHolds(c.header, "k", "s3cret"), c.holds) << c.header;
}

// An id has 1 to 40 characters, each an ASCII letter, a digit, a hyphen or an underscore. Since
// neither a dot nor a slash is allowed, an id cannot name another folder.
TEST(PhotoIdRule, AcceptsOnlyShortPlainIds) {
  struct Case {
    std::string id;
    bool valid;
  };
  const Case cases[] = {
      {"a", true},
      {"p0kz3a1-x_Y9", true},
      {std::string(40, 'x'), true},
      {std::string(41, 'x'), false},
      {"", false},
      {"a.b", false},
      {"../x", false},
      {"a b", false},
      {"a\n", false},  // no allowance for a final line break
      {"é", false},
      {"a/b", false},
      {"a\\b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPhotoId(c.id), c.valid) << c.id;
}

// The byte 0x0f must give "0f": dropping the leading zero would make the text ambiguous.
TEST(HexLower, WritesTwoDigitsPerByteHighHalfFirst) {
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(hexLower(bytes), "000fa5ff");
  EXPECT_EQ(hexLower({}), "");
}

// A ".." removes the segment before it and does nothing at the root, so "/a/../../.." ends at "/".
// Empty segments and "." vanish, which also drops a final slash, while "..." is an ordinary name.
TEST(CleanUrlPath, NeverLeavesTheRoot) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      {"/", "/"},
      {"", "/"},
      {"/index.html", "/index.html"},
      {"//assets///x.png", "/assets/x.png"},
      {"/./a/./b", "/a/b"},
      {"/a/b/../c", "/a/c"},
      {"/../../index.html", "/index.html"},
      {"/a/../../..", "/"},
      {"/assets/", "/assets"},
      {"/..\\..\\index.html", "/..\\..\\index.html"},  // a backslash is an ordinary character in a URL
      {"/...", "/..."},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanUrlPath(c.in), c.out) << c.in;
}

TEST(PercentDecode, DecodesEscapesAndRefusesBrokenOnes) {
  // Decoding can uncover dot segments and slashes and leaves them in the text, so a path has to be
  // cleaned after it is decoded, not before.
  EXPECT_EQ(percentDecode("/%2e%2e/a%2Fb", false), "/../a/b");
  // The flag decides whether a plus sign means a space, as it does in form-encoded queries but not
  // in paths.
  EXPECT_EQ(percentDecode("a+b", false), "a+b");
  EXPECT_EQ(percentDecode("a+b", true), "a b");
  EXPECT_EQ(percentDecode("%", false), std::nullopt);
  EXPECT_EQ(percentDecode("%4", false), std::nullopt);
  EXPECT_EQ(percentDecode("%zz", false), std::nullopt);
}

TEST(QueryValue, GivesTheFirstDecodedValue) {
  EXPECT_EQ(queryValue("t=abc", "t"), "abc");
  EXPECT_EQ(queryValue("x=1&t=first&t=second", "t"), "first");
  // A key without "=" is present with an empty value, unlike an absent key, which gives nullopt.
  EXPECT_EQ(queryValue("t", "t"), "");
  EXPECT_EQ(queryValue("t=%41", "t"), "A");
  EXPECT_EQ(queryValue("tt=1", "t"), std::nullopt);
  EXPECT_EQ(queryValue("", "t"), std::nullopt);
}

}  // namespace
