/*
 * Checks both directions of the page's API: decodeRequest turns a request body into four text
 * fields or nullopt, and encodeReply turns a reply into one line of JSON. The texts are compared
 * exactly, line end included.
 */
#include <gtest/gtest.h>

#include "api_wire.hpp"

namespace {

// Unknown keys are skipped, whatever they hold.
TEST(DecodeRequest, ReadsTheFourKeysOfTheFirstValue) {
  const auto request = decodeRequest(R"({"action":"putPhoto","id":"a1","payload":"data:x","url":"u","extra":[1,{"a":2}]})");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->action, "putPhoto");
  EXPECT_EQ(request->id, "a1");
  EXPECT_EQ(request->payload, "data:x");
  EXPECT_EQ(request->url, "u");

  // Reading stops after the first complete JSON value, so what follows need not be JSON.
  const auto trailing = decodeRequest(R"({"action":"ping"} and then anything {)");
  ASSERT_TRUE(trailing.has_value());
  EXPECT_EQ(trailing->action, "ping");

  // A null counts like a missing key and leaves the field empty. The "action" inside the nested
  // object must not fill it.
  const auto absent = decodeRequest(R"({"action":null,"nested":{"action":"load"}})");
  ASSERT_TRUE(absent.has_value());
  EXPECT_EQ(absent->action, "");
}

TEST(DecodeRequest, RefusesWhatIsNotARequest) {
  const std::string_view bad[] = {
      "",
      "   ",
      R"({"action":"ping")",   // cut off
      R"({"action":"pi)",
      R"({"action":5})",       // a key of the wrong type
      R"({"id":["a"]})",
      R"({"payload":{}})",
      R"({"url":true})",
      R"("ping")",
      "[]",
      "{action:\"ping\"}",
      "{\"action\":\"\xff\"}",  // not UTF-8
  };
  for (const auto body : bad) EXPECT_FALSE(decodeRequest(body).has_value()) << body;
}

// A reply without a value has no "value" key at all, whereas an empty array is a value and is
// written.
TEST(EncodeReply, WritesKeysInOrderAndOnlyWhenPresent) {
  EXPECT_EQ(encodeReply(replyValue(true)), "{\"ok\":true,\"value\":true}\n");
  EXPECT_EQ(encodeReply(replyNothing()), "{\"ok\":true}\n");
  EXPECT_EQ(encodeReply(replyError("Unknown request")), "{\"ok\":false,\"error\":\"Unknown request\"}\n");
  EXPECT_EQ(encodeReply(replyValue(nlohmann::json::array())), "{\"ok\":true,\"value\":[]}\n");
}

TEST(EncodeReply, StaysValidJsonForTextThatIsNotUtf8) {
  // The literal is split because "\xffb" would be read as one hex escape. The stray byte comes out
  // as U+FFFD, the replacement character, instead of making the encoding fail.
  const std::string reply = encodeReply(replyValue(std::string("a\xff" "b")));
  EXPECT_EQ(reply, "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD" "b\"}\n");
  EXPECT_TRUE(nlohmann::json::accept(reply));
}

}  // namespace
