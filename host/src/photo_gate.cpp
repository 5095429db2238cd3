/*
 * Ties photo requests to the page: the cookie built here has to come back with the same name and
 * key before a photo is served.
 */
#include "photo_gate.hpp"

#include "text.hpp"

namespace http = boost::beast::http;

std::string photoCookieHeader(const HostValues& host) {
  return host.photoCookie + "=" + host.photoKey + "; Path=/photos/; HttpOnly; SameSite=Strict";
}

bool photoRequestAllowed(const Request& request, const HostValues& host) {
  if (host.photoKey.empty()) return false;
  const auto [firstSite, lastSite] = request.equal_range("Sec-Fetch-Site");
  // A request without this field passes; if the field is repeated, one other value refuses it.
  for (auto field = firstSite; field != lastSite; ++field) {
    if (field->value() != "same-origin") return false;
  }
  bool holds = false;
  const auto [first, last] = request.equal_range(http::field::cookie);
  for (auto field = first; field != last; ++field) {
    // The comparison stands before the || so that it runs for every cookie field, even after a
    // match.
    holds = cookieHolds(field->value(), host.photoCookie, host.photoKey) || holds;
  }
  return holds;
}
