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
  for (const auto& c : cases) {
    EXPECT_EQ(passesSaveCheck(c.document), c.passes) << c.document;
    // The snapshot list's one-pass reading keeps exactly the documents the save check passes.
    EXPECT_EQ(summarizeSavedWardrobe(c.document).has_value(), c.passes) << c.document;
  }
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

TEST(WardrobeSummary, CountsPiecesAndLooksAndCollectsThePiecesPhotos) {
  struct Case {
    std::string_view document;
    std::optional<WardrobeSummary> summary;
  };
  using Ids = std::vector<std::string>;
  const Case cases[] = {
      {R"({"app":"Vestrolande","version":1,"items":[]})", WardrobeSummary{0, 0, {}}},
      {R"({"items":[{"id":"a","photo":"p2","original":"o2"},{"id":"b","photo":null,"original":null}],
          "looks":[{"itemIds":["a"]},{"itemIds":[]},{}]})",
       WardrobeSummary{2, 3, Ids{"o2", "p2"}}},
      // The same photo twice is one photo; a value that breaks the id rule names none.
      {R"({"items":[{"photo":"p1"},{"photo":"p1","original":"../x"},{"photo":"a.png"},{"photo":7},
          {"photo":""},{"original":"o1"}]})",
       WardrobeSummary{6, 0, Ids{"o1", "p1"}}},
      // Only the pieces' own keys name photos: not a look's, not one nested deeper, not the document's.
      {R"({"photo":"t1","items":[{"cells":{"photo":"n1"},"colors":[{"photo":"n2"}]}],
          "looks":[{"photo":"l1"}],"plans":{"2026-01-02":{"photo":"d1"}}})",
       WardrobeSummary{1, 1, {}}},
      {R"({"items":[["photo","x1"]],"looks":{"a":1}})", WardrobeSummary{1, 0, {}}},
      // The last occurrence of a list counts, as a browser reads the document; photos from both.
      {R"({"items":[{"photo":"p1"},{}],"items":[{"photo":"p2"}]})", WardrobeSummary{1, 0, Ids{"p1", "p2"}}},
      {R"({"items":[{"name":"Scarf \ud83e","photo":"p1"}]})", WardrobeSummary{1, 0, Ids{"p1"}}},
      {R"({"items":[{"photo":"p1"}]})" " trailing", std::nullopt},
      {R"([{"items":[]}])", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto summary = summarizeWardrobe(c.document);
    ASSERT_EQ(summary.has_value(), c.summary.has_value()) << c.document;
    if (!summary) continue;
    EXPECT_EQ(summary->pieces, c.summary->pieces) << c.document;
    EXPECT_EQ(summary->looks, c.summary->looks) << c.document;
    EXPECT_EQ(summary->photoIds, c.summary->photoIds) << c.document;
  }
}
