// Requests as they arrive on the socket: Beast's parser, then the router's screening and answer.
// Only this host's exact address is ever served, the API is admitted only with its token, and
// a file is served only as it is embedded.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include <limits>

#include "embedded.hpp"
#include "fuzz_support.hpp"
#include "gzip.hpp"
#include "photo_gate.hpp"
#include "router.hpp"
#include "static_files.hpp"
#include "text.hpp"

namespace http = boost::beast::http;

namespace {

// Time stands at 1 and a sleep returns at once, so the same input gives the same result on every
// run and no run waits.
class StillClock final : public Clock {
 public:
  std::int64_t now() override { return 1; }
  void sleep(std::chrono::nanoseconds) override {}
};

// The folders are meant not to exist, which is what lets checkAnswer expect "not found" for every
// photo. The two long secrets differ, so one accepted in place of the other would break a check.
const HostValues kHost{"/nonexistent", "/nonexistent/photos", "127.0.0.1:8080",
                       "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                       "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210",
                       "vestrolande-photos-8080"};

// Gives the first field of that name, or an empty view when there is none, so an absent header and
// an empty one look alike. The view points into the request and must not outlive it.
std::string_view headerValue(const Request& request, std::string_view name) {
  const auto found = request.find(name);
  return found == request.end() ? std::string_view{} : std::string_view(found->value());
}

// Checks an answer to any request that was not admitted to the API. The rules narrow step by step:
// first those for all answers, then those for photo paths, and past the status check those for
// served files.
void checkAnswer(const Request& request, const Response& response) {
  require(headerValue(request, "Host") == kHost.expectedHost || response.result() == http::status::forbidden,
          "a request to another host name is refused", request.target());
  // The Host check above sees only the first Host field, so a right one followed by a second would
  // get past it; counting the fields closes that gap.
  if (response.result() != http::status::forbidden) {
    require(request.count(http::field::host) == 1, "a request with several Host headers is refused");
  }
  // An answer with an empty body is exempt, whatever length it announces.
  require(response[http::field::content_length] == std::to_string(response.body().size()) || response.body().empty(),
          "the length sent is the body's length");
  require(response["X-Content-Type-Options"] == "nosniff", "every answer forbids sniffing");

  std::string_view target = request.target();
  if (target.starts_with("http://") || target.starts_with("https://")) {
    const std::size_t slash = target.find('/', target.find("//") + 2);
    target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  if (target.starts_with("/photos/") && response.result() != http::status::forbidden &&
      response.result() != http::status::method_not_allowed) {
    // No photo folder exists here, so the most a guarded request gets is "not found".
    require(response.result() == http::status::not_found, "no photo is found outside the photo folder", target);
    require(photoRequestAllowed(request, kHost), "a photo request is looked up only past the guard", target);
    // Cookies may come in several fields, so all are gathered. The ";" between them keeps a key
    // split over two fields from counting as found.
    std::string cookies;
    for (const auto& field : request) {
      if (field.name() == http::field::cookie) cookies.append(field.value()).append(";");
    }
    require(cookies.find(kHost.photoKey) != std::string::npos, "only the photo secret opens the photos");
  }
  if (response.result() != http::status::ok) return;

  // A file answer is the embedded file (the page with its two insertions). The target may come
  // in the absolute form a proxy sends.
  const auto path = percentDecode(target.substr(0, target.find('?')), false);
  // The query is cut off before decoding, so an encoded question mark (%3F) stays part of the
  // path.
  require(path.has_value(), "a file is served only for a decodable path");
  const std::string name = staticFileName(*path);
  const auto bytes = findEmbedded(name);
  require(bytes.has_value(), "only embedded files are served", name);
  require(response[http::field::content_type] == contentTypeFor(name), "a file goes with its own type", name);
  // The page differs from its embedded bytes by the insertions, so it is checked by its cookie and
  // leaves before the byte comparison.
  if (name == "index.html") {
    require(response[http::field::set_cookie] == photoCookieHeader(kHost), "the page gets the photo cookie");
    return;
  }
  require(response[http::field::set_cookie].empty(), "only the page sets the photo cookie", name);
  // Several Accept-Encoding fields count as one comma-separated list: "br" and "gzip" become
  // "br,gzip,".
  std::string accepted;
  for (const auto& field : request) {
    if (field.name() == http::field::accept_encoding) accepted.append(field.value()).append(",");
  }
  if (response[http::field::content_encoding] == "gzip") {
    require(acceptsGzip(accepted), "gzip goes only to a client that takes it", accepted);
    require(gunzip(response.body()) == bytes, "a compressed file unpacks to the file", name);
  } else {
    require(response[http::field::content_encoding].empty(), "no other coding is used");
    require(response.body() == *bytes, "a file is served as it is in ui/", name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<CappedBody> parser;
  // Beast's own body limit is lifted, so it never ends the parse before the router has its say.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  parser.header_limit(64 * 1024);
  // Without eager, put would stop after the header; with it, the same call goes on into the body.
  parser.eager(true);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  // With no complete header there is nothing to screen. An error that comes after the header does
  // not end the run: the router still gets the request, with as much of the body as was read.
  if (error && !parser.is_header_done()) return 0;
  if (!parser.is_header_done()) return 0;

  // Made anew for each input, so the activity count below can be checked as exactly 1 or 0.
  Lifetime lifetime;
  StillClock clock;
  Router router(kHost, lifetime, clock);
  auto screening = router.screen(parser.get());
  const Request& request = parser.get();
  if (std::holds_alternative<Router::ApiAdmitted>(screening)) {
    // The action itself is left out: it writes files, and its input has a target of its own.
    require(request.method() == http::verb::post, "only a POST reaches the API");
    require(headerValue(request, "X-Quen-Token") == kHost.token, "only the token opens the API");
    require(headerValue(request, "Host") == kHost.expectedHost, "only this host's address reaches the API");
    require(headerValue(request, "Content-Type").starts_with("application/json"), "the API takes JSON only");
    require(lifetime.activity.load() == 1, "an admitted request counts as activity");
    return 0;
  }
  // Checked before finish runs, so this covers the screening alone.
  require(lifetime.activity.load() == 0, "only an admitted request counts as activity");
  checkAnswer(request, router.finish(std::move(screening), request));
  return 0;
}
