/*
 * Checks the two base64 functions against known pairs, against each other, and on text the decoder
 * must refuse. Encoding is tested with the default empty prefix.
 */
#include <gtest/gtest.h>

#include "text.hpp"

namespace {

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::string_view bytes, text;
  };
  // The last bytes are given with their length because they contain a zero byte, at which a plain
  // literal would end.
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string_view("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), std::string(c.bytes)) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 37 leaves a remainder of 1 when divided by 3, so successive lengths (0, 37, 74, 111) go
  // through all three tail sizes and their paddings.
  for (std::size_t length = 0; length <= all.size(); length += 37) {
    EXPECT_EQ(base64Decode(base64Encode(all.substr(0, length))), all.substr(0, length));
  }
}

TEST(Base64, SkipsLineBreaksOnly) {
  EXPECT_EQ(base64Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(base64Decode("Zm\n9v\n"), "foo");
  EXPECT_EQ(base64Decode("Zm9v YmFy"), std::nullopt);
  EXPECT_EQ(base64Decode("Zm9v\tYmFy"), std::nullopt);
}

TEST(Base64, RefusesWhatIsNotPaddedBase64) {
  const std::string_view bad[] = {
      "Zg",        // padding is required
      "Zg=",       // and must be complete
      "Z===",      // a group needs two data characters
      "Zg==Zg==",  // nothing may follow padding
      "Zg=a",
      "Zm9v-_8=",  // the URL alphabet is not the standard one
      "Zm9",
      "=",
      "Zm9v!",
  };
  for (const auto text : bad) EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}

}  // namespace
