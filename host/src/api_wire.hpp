#pragma once
// The action API's wire format: one JSON request object in, one JSON reply object out.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct ApiRequest {
  std::string action;
  std::string id;
  std::string payload;
  std::string url;
};

struct ApiReply {
  bool ok = true;
  std::optional<nlohmann::ordered_json> value;  // absent, never written as null, when there is none
  std::string error;                    // only when ok is false
};

// Decodes the first JSON value of `body` as a request; what follows it is ignored. Absent keys
// read as empty text, other keys are ignored. Nothing when the body is not such a value (empty,
// malformed, cut off, or one of the four keys holding something other than a string).
std::optional<ApiRequest> decodeRequest(std::string_view body);

// The reply as JSON with its keys in the order ok, value, error, followed by a line feed.
// Text that is not valid UTF-8 is written with replacement characters, so the reply stays JSON.
std::string encodeReply(ApiReply reply);

inline ApiReply replyValue(nlohmann::ordered_json value) { return {true, std::move(value), {}}; }
inline ApiReply replyNothing() { return {true, std::nullopt, {}}; }
inline ApiReply replyError(std::string message) { return {false, std::nullopt, std::move(message)}; }
