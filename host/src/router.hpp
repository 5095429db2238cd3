#pragma once
// The single request handler: the host rule, protective headers, /api, /bye, photos and the app's files.

#include <variant>

#include "http_types.hpp"
#include "lifetime.hpp"

class Router {
 public:
  Router(const HostValues& host, Lifetime& lifetime, Clock& clock)
      : host_(host), lifetime_(lifetime), clock_(clock) {}

  // An /api request that passed the gate: it has counted as activity and waits for its body.
  struct ApiAdmitted {};
  using Screening = std::variant<Response, ApiAdmitted>;

  // Called when a request's header has arrived (its body not yet read): the whole answer, or
  // word that the action API takes the request once its body is in.
  Screening screen(const Request& header);

  // Called with the whole request: the answer for what `screen` decided.
  Response finish(Screening screening, const Request& request);

 private:
  const HostValues& host_;
  Lifetime& lifetime_;
  Clock& clock_;

  Response serveFile(const Request& request, std::string_view decodedPath);
  Response servePhoto(const Request& request, std::string_view id);
};

// A plain-text error answer: the message and a line feed.
Response errorResponse(const Request& request, boost::beast::http::status status, std::string_view message);
