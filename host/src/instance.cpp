/*
 * Formats and parses the record that describes a running host, and tests such a record with a live
 * request. runningInstance reads the file, parses it, then pings the recorded port with the
 * recorded token, giving up at the first step that fails. The ping is needed because a record left
 * on disk does not prove that its process still runs.
 */
#include "instance.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "files.hpp"
#include "settings.hpp"

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using json = nlohmann::json;

std::string formatInstanceRecord(const InstanceRecord& record) {
  // Keeps the keys in insertion order; plain json would sort them by name.
  nlohmann::ordered_json object;
  object["port"] = record.port;
  object["token"] = record.token;
  object["pid"] = record.pid;
  return object.dump();
}

std::optional<InstanceRecord> parseInstanceRecord(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so is refused by the next test.
  const json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  InstanceRecord record;
  const auto port = parsed.find("port");
  if (port != parsed.end()) {
    // The range is checked in 64 bits before narrowing, since 65536 would become 0 as a uint16_t.
    // Negative and fractional numbers fail the unsigned test.
    if (!port->is_number_unsigned() || port->get<std::uint64_t>() > 65535) return std::nullopt;
    record.port = port->get<std::uint16_t>();
  }
  const auto token = parsed.find("token");
  if (token != parsed.end()) {
    if (!token->is_string()) return std::nullopt;
    record.token = token->get<std::string>();
  }
  const auto pid = parsed.find("pid");
  // Unlike the other two keys, a pid of the wrong type does not refuse the record but leaves 0;
  // runningInstance does not use it.
  if (pid != parsed.end() && pid->is_number_integer()) record.pid = pid->get<std::int64_t>();
  return record;
}

namespace {

// One ping to 127.0.0.1:<port>; true when the reply parses and says ok.
bool pingAnswers(std::uint16_t port, const std::string& token) {
  net::io_context context;
  tcp::socket socket(context);
  boost::beast::flat_buffer buffer;
  const std::string host = "127.0.0.1:" + std::to_string(port);

  http::request<http::string_body> request{http::verb::post, "/api", 11};
  request.set(http::field::host, host);
  request.set(http::field::content_type, "application/json");
  request.set("X-Quen-Token", token);
  request.body() = R"({"action":"ping"})";
  request.prepare_payload();
  http::response<http::string_body> response;

  bool answered = false;
  const tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), port);
  // Nothing runs until run_for below. Each handler starts the next step, so an error anywhere ends
  // the chain with `answered` still false.
  socket.async_connect(endpoint, [&](boost::system::error_code error) {
    if (error) return;
    http::async_write(socket, request, [&](boost::system::error_code error, std::size_t) {
      if (error) return;
      http::async_read(socket, buffer, response, [&](boost::system::error_code error, std::size_t) {
        answered = !error;
      });
    });
  });
  // The whole exchange gets two seconds; whatever has not finished by then counts as no answer.
  context.run_for(settings::kInstancePingTimeLimit);
  if (!answered) return false;

  const json reply = json::parse(response.body(), nullptr, false);
  if (!reply.is_object()) return false;
  const auto ok = reply.find("ok");
  return ok != reply.end() && ok->is_boolean() && ok->get<bool>();
}

}  // namespace

std::optional<std::uint16_t> runningInstance(const std::filesystem::path& instanceFile) {
  const auto content = readFile(instanceFile);
  if (!content || !content.value()) return std::nullopt;
  const auto record = parseInstanceRecord(**content);
  // Port 0 is also what a record without a port key parses to.
  if (!record || record->port == 0) return std::nullopt;
  if (!pingAnswers(record->port, record->token)) return std::nullopt;
  return record->port;
}
