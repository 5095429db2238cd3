// The action API's wire format: a decoded request encodes and decodes to the same request, a
// snapshot id is read only when it is a snapshot name, and every reply is JSON, whatever bytes
// its text holds.
#include "api_wire.hpp"
#include "fuzz_support.hpp"
#include "snapshot_names.hpp"

using json = nlohmann::json;

namespace {

// Valid UTF-8 is written the same whether bad bytes would be replaced or dropped.
bool isUtf8(std::string_view text) {
  const json value = std::string(text);
  return value.dump(-1, ' ', false, json::error_handler_t::replace) ==
         value.dump(-1, ' ', false, json::error_handler_t::ignore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body = asText(data, size);
  if (const auto request = decodeRequest(body)) {
    const json object = {{"action", request->action}, {"id", request->id}, {"payload", request->payload}, {"url", request->url}};
    const auto again = decodeRequest(object.dump());
    require(again && again->action == request->action && again->id == request->id &&
                again->payload == request->payload && again->url == request->url,
            "a decoded request encodes and decodes to itself", body);
    // A snapshot file is found by its id: one that reads as a time is written back exactly as sent,
    // so it holds digits, dashes and a T only and can name no file outside the snapshots.
    if (const auto time = parseSnapshotId(request->id)) {
      require(snapshotId(*time) == request->id, "a snapshot id reads back as itself", request->id);
    }
  }

  // The body as an error message and as a value: the reply stays JSON of the right shape.
  for (const ApiReply& reply : {replyError(std::string(body)), replyValue(json(std::string(body))), replyNothing()}) {
    const std::string text = encodeReply(reply);
    require(text.ends_with("}\n"), "a reply is one object and a line feed", text);
    const json read = json::parse(text, nullptr, false);
    require(!read.is_discarded() && read.is_object(), "a reply is JSON", text);
    require(read.at("ok") == reply.ok && read.contains("value") == reply.value.has_value() &&
                read.contains("error") == !reply.ok,
            "a reply has ok, and value or error as due", text);
    if (!reply.ok && isUtf8(body)) {
      // Valid text comes back unchanged; only bytes that are not UTF-8 are replaced.
      require(read.at("error") == std::string(body), "an error message comes back as sent", text);
    }
  }
  return 0;
}
