#include <gtest/gtest.h>

#include "json_checks.hpp"

namespace {

TEST(SaveCheck, LooksAtAppVersionAndItemsOnly) {
  struct Case {
    std::string_view document;
    bool passes;
  };
  const Case cases[] = {
      {R"({"app":"Vestrolande","version":1,"items":[]})", true},
      {R"({"items":[{"id":"a"}],"version":1,"app":"Vestrolande","other":{"x":[1,2]}})", true},
      {" {\"app\":\"Vestrolande\",\"version\":1,\"items\":[]} \n", true},
      {R"({"app":"vestrolande","version":1,"items":[]})", false},  // the name is exact
      {R"({"app":"Vestrolande ","version":1,"items":[]})", false},
      {R"({"app":"Vestrolande","version":2,"items":[]})", false},
      {R"({"app":"Vestrolande","version":1.5,"items":[]})", false},
      {R"({"app":"Vestrolande","version":1.0,"items":[]})", false},  // the integer 1, not a float
      {R"({"app":"Vestrolande","version":"1","items":[]})", false},
      {R"({"app":"Vestrolande","version":1})", false},
      {R"({"app":"Vestrolande","version":1,"items":null})", false},
      {R"({"app":"Vestrolande","version":1,"items":{}})", false},
      {R"({"version":1,"items":[]})", false},
      {R"({"app":"Vestrolande","version":1,"items":[],"items":5})", false},  // the last key counts
      {R"({"app":"Other","app":"Vestrolande","version":1,"items":[]})", true},
      {R"({"x":{"app":"Vestrolande","version":1,"items":[]}})", false},  // nested keys are not the document's
      {R"([{"app":"Vestrolande","version":1,"items":[]}])", false},
      {R"({"app":"Vestrolande","version":1,"items":[]} {})", false},  // one JSON text only
      {R"({"app":"Vestrolande","version":1,"items":[})", false},
      {"", false},
      {"null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(passesSaveCheck(c.document), c.passes) << c.document;
}

TEST(SaveCheck, ToleratesTheLoneSurrogatesABrowserWrites) {
  // A name cut between the two halves of an emoji is still the user's data.
  EXPECT_TRUE(passesSaveCheck(R"({"app":"Vestrolande","version":1,"items":[{"name":"Scarf \ud83e"}]})"));
  EXPECT_TRUE(passesSaveCheck(R"({"app":"Vestrolande","version":1,"items":[{"name":"\udc00x\ud83e\udde3"}]})"));
  // An escaped backslash before "ud800" is text, not an escape, and stays as it is.
  EXPECT_TRUE(passesSaveCheck(R"({"app":"Vestrolande","version":1,"items":["\\ud800"]})"));
  // The tolerance does not reach what the check itself rejects.
  EXPECT_FALSE(passesSaveCheck(R"({"app":"Vestrolande\ud800","version":1,"items":[]})"));
}

TEST(WellFormedJson, AcceptsOneJsonTextOfAnyKind) {
  EXPECT_TRUE(isWellFormedJson(R"({"a":[1,2,{"b":null}]})"));
  EXPECT_TRUE(isWellFormedJson("[]"));
  EXPECT_TRUE(isWellFormedJson("\"\\ud800\""));
  EXPECT_FALSE(isWellFormedJson(R"({"a":)"));
  EXPECT_FALSE(isWellFormedJson("{} {}"));
  EXPECT_FALSE(isWellFormedJson(""));
  EXPECT_FALSE(isWellFormedJson("\"\xff\""));  // not UTF-8
}

}  // namespace
