#include "router.hpp"

#include "actions.hpp"
#include "api_wire.hpp"
#include "embedded.hpp"
#include "photo_gate.hpp"
#include "photos.hpp"
#include "platform.hpp"
#include "static_files.hpp"
#include "text.hpp"

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kTokenHeader = "X-Quen-Token";
constexpr std::string_view kPhotosPrefix = "/photos/";
// A photo id names one picture for ever (a new picture gets a new id), so the browser may keep it.
constexpr std::string_view kPhotoCaching = "private, max-age=31536000, immutable";

void addProtectiveHeaders(Response& response) {
  response.set("X-Content-Type-Options", "nosniff");
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "no-referrer");
  response.set(http::field::cache_control, "no-store");
}

Response protectedError(const Request& request, http::status status, std::string_view message) {
  Response response = errorResponse(request, status, message);
  addProtectiveHeaders(response);
  return response;
}

// The first value of a header, empty when the header is absent.
std::string_view firstValue(const Request& request, std::string_view name) {
  const auto found = request.find(name);
  return found == request.end() ? std::string_view{} : std::string_view(found->value());
}

struct Target {
  std::string_view path;
  std::string_view query;
};

// Splits a request target into path and query, accepting the absolute form a proxy would send.
Target splitTarget(std::string_view target) {
  if (target.starts_with("http://") || target.starts_with("https://")) {
    const std::size_t authority = target.find("//") + 2;
    const std::size_t pathStart = target.find('/', authority);
    target = pathStart == std::string_view::npos ? std::string_view("/") : target.substr(pathStart);
  }
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return {target, {}};
  return {target.substr(0, question), target.substr(question + 1)};
}

// Whether the request's Accept-Encoding lets gzip be sent; several fields read as one list.
bool requestAcceptsGzip(const Request& request) {
  std::string values;
  const auto [first, last] = request.equal_range(http::field::accept_encoding);
  for (auto field = first; field != last; ++field) values.append(field->value()).append(",");
  return acceptsGzip(values);
}

}  // namespace

Response errorResponse(const Request& request, http::status status, std::string_view message) {
  Response response{status, request.version()};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set("X-Content-Type-Options", "nosniff");
  response.body() = std::string(message) + "\n";
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

Router::Screening Router::screen(const Request& header) {
  // Only the exact address of this instance is served, so no page reached under another name
  // (localhost, a rebinding domain) can talk to it.
  if (header.count(http::field::host) != 1 || firstValue(header, "Host") != host_.expectedHost) {
    return errorResponse(header, http::status::forbidden, "forbidden");
  }

  const Target target = splitTarget(header.target());
  // Photos are found by the path as sent: an id needs no escapes, so after the prefix anything
  // but an id (an escape, a slash, a dot, an extension) names no photo.
  if (target.path.starts_with(kPhotosPrefix)) return servePhoto(header, target.path.substr(kPhotosPrefix.size()));
  const auto path = percentDecode(target.path, false);
  if (!path) return protectedError(header, http::status::bad_request, "bad request");

  if (*path == "/api") {
    const bool tokenOk = header.method() == http::verb::post &&
                         constantTimeEquals(firstValue(header, kTokenHeader), host_.token);
    const std::string_view contentType = firstValue(header, "Content-Type");
    if (!tokenOk || !contentType.starts_with("application/json")) {
      return protectedError(header, http::status::forbidden, "forbidden");
    }
    lifetime_.activity.exchange(clock_.now());
    return ApiAdmitted{};
  }

  if (*path == "/bye" && header.method() == http::verb::post) {
    const auto token = queryValue(target.query, "t");
    if (token && constantTimeEquals(*token, host_.token)) {
      lifetime_.goodbye.exchange(clock_.now());
      Response response{http::status::no_content, header.version()};
      addProtectiveHeaders(response);
      response.keep_alive(header.keep_alive());
      return response;
    }
  }

  if (header.method() != http::verb::get && header.method() != http::verb::head) {
    return protectedError(header, http::status::method_not_allowed, "method not allowed");
  }
  return serveFile(header, *path);
}

Response Router::finish(Screening screening, const Request& request) {
  if (auto* answer = std::get_if<Response>(&screening)) return std::move(*answer);

  const auto decoded = decodeRequest(request.body());
  ApiReply reply = decoded ? perform(*decoded, host_, lifetime_) : replyError("Invalid request");
  Response response{http::status::ok, request.version()};
  addProtectiveHeaders(response);
  response.set(http::field::content_type, "application/json");
  response.body() = encodeReply(std::move(reply));
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

Response Router::servePhoto(const Request& request, std::string_view id) {
  Response response = [&] {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      return protectedError(request, http::status::method_not_allowed, "method not allowed");
    }
    if (!photoRequestAllowed(request, host_)) return protectedError(request, http::status::forbidden, "forbidden");
    auto photo = readPhoto(host_.photosFolder, id);
    if (!photo) return protectedError(request, http::status::not_found, "404 page not found");
    Response found{http::status::ok, request.version()};
    addProtectiveHeaders(found);
    found.set(http::field::cache_control, kPhotoCaching);
    found.set(http::field::content_type, photo->mediaType);
    found.body() = std::move(photo->bytes);
    found.keep_alive(request.keep_alive());
    found.prepare_payload();
    return found;
  }();
  // Another site's page may not even embed a photo it has somehow got from the browser's cache.
  response.set("Cross-Origin-Resource-Policy", "same-origin");
  return response;
}

Response Router::serveFile(const Request& request, std::string_view decodedPath) {
  const std::string name = staticFileName(decodedPath);
  const EmbeddedFile* file = findEmbeddedFile(name);
  if (!file) return protectedError(request, http::status::not_found, "404 page not found");

  Response response{http::status::ok, request.version()};
  addProtectiveHeaders(response);
  response.set(http::field::content_type, contentTypeFor(name));
  if (file->gzipped) {
    // Sent as carried to a client that takes gzip (every browser), unpacked for any other.
    response.set(http::field::vary, "Accept-Encoding");
    if (requestAcceptsGzip(request)) {
      response.set(http::field::content_encoding, "gzip");
      response.body() = std::string(file->bytes);
    } else if (auto content = contentOf(*file)) {
      response.body() = std::move(*content);
    } else {
      return protectedError(request, http::status::internal_server_error, "the built-in file is damaged");
    }
  } else {
    if (name == "index.html") {
      response.body() = injectPage(file->bytes, host_.token, platform::name(), settings::kVersion);
      response.set(http::field::set_cookie, photoCookieHeader(host_));
    } else {
      response.body() = std::string(file->bytes);
    }
  }
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}
