#pragma once
// The HTTP message types of the host's server.

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <string>

#include "settings.hpp"

// A request body kept in memory up to the body limit. Bytes beyond the limit are read and
// dropped, so the request still gets its answer and the connection stays usable; the text
// that was kept is then simply cut off.
struct CappedBody {
  using value_type = std::string;

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>& length, boost::beast::error_code& error) {
      if (length) body_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*length, settings::kRequestBodyLimit)));
      error = {};
    }

    template <class ConstBufferSequence>
    std::size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& error) {
      std::size_t taken = 0;
      for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
        const std::size_t room = settings::kRequestBodyLimit - body_.size();
        body_.append(static_cast<const char*>(buffer.data()), std::min(room, buffer.size()));
        taken += buffer.size();
      }
      error = {};
      return taken;
    }

    void finish(boost::beast::error_code& error) { error = {}; }

   private:
    value_type& body_;
  };
};

using Request = boost::beast::http::request<CappedBody>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;
