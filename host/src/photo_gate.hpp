#pragma once
// The guard on photo files. The page shows pictures through plain GETs of /photos/<id> from
// <img> elements, which cannot carry the API token, and whose addresses a page element could
// send elsewhere (a Referer, a copied link): so they carry a second secret of their own, in a
// cookie the browser sends only with this site's own requests for /photos/.

#include <string>

#include "http_types.hpp"
#include "lifetime.hpp"

// The Set-Cookie value the page gets with index.html: HttpOnly, so no script reads it;
// SameSite=Strict, so no other site's page makes the browser send it; Path=/photos/, so it goes
// with nothing else.
std::string photoCookieHeader(const HostValues& host);

// Whether a photo request may be answered: it carries the photo cookie with this run's secret
// (compared in constant time), and a browser that says where the request comes from says it
// comes from this origin (Sec-Fetch-Site: same-origin).
bool photoRequestAllowed(const Request& request, const HostValues& host);
