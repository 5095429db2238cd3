#include "server.hpp"

#include <limits>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "settings.hpp"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Browsers send a few kilobytes of header at most.
constexpr std::uint32_t kHeaderBytesLimit = 64 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

Response malformedResponse(http::status status, std::string_view message) {
  Request request;
  request.version(11);
  request.keep_alive(false);
  return errorResponse(request, status, message);
}

bool isMalformed(const beast::error_code& error) {
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// Serves the requests of one connection, one after another, until it ends.
net::awaitable<void> serveConnection(beast::tcp_stream stream, Router& router) {
  beast::flat_buffer buffer;
  // Beast reads as much as the buffer has room for; without room to start with, a large body
  // arrives in reads of a few hundred bytes, each a system call (costly on Windows).
  buffer.reserve(kReadChunk);
  for (;;) {
    // An idle connection may wait for ever; the header's time limit starts with its first byte,
    // which is read straight into the buffer to spare a separate wait for readability.
    if (buffer.size() == 0) {
      const std::size_t read = co_await stream.socket().async_read_some(buffer.prepare(kReadChunk), net::use_awaitable);
      buffer.commit(read);
    }

    http::request_parser<CappedBody> parser;
    // CappedBody keeps what fits and drops the rest. (A limit of none is mishandled by this
    // Beast for bodies with a Content-Length, so the largest number stands in for it.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.header_limit(kHeaderBytesLimit);
    beast::error_code error;
    stream.expires_after(settings::kHeaderTimeLimit);
    co_await http::async_read_header(stream, buffer, parser, net::redirect_error(net::use_awaitable, error));
    stream.expires_never();
    if (error) {
      // A peer that went away, or took too long over its header, is simply let go; one that
      // sent something that is not HTTP hears so.
      if (!isMalformed(error)) co_return;
      Response answer = error == http::error::header_limit
                            ? malformedResponse(http::status::request_header_fields_too_large, "request header too large")
                            : malformedResponse(http::status::bad_request, "bad request");
      co_await http::async_write(stream, answer, net::use_awaitable);
      co_return;
    }

    auto screening = router.screen(parser.get());
    if (!parser.is_done()) co_await http::async_read(stream, buffer, parser, net::use_awaitable);
    const bool head = parser.get().method() == http::verb::head;
    Response response = router.finish(std::move(screening), parser.get());
    if (head) {
      // The headers of a GET, with the length of the body that is not sent.
      const auto length = response.body().size();
      response.body().clear();
      response.content_length(length);
    }
    co_await http::async_write(stream, response, net::use_awaitable);
    if (!response.keep_alive()) {
      beast::error_code ignored;
      stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      co_return;
    }
  }
}

}  // namespace

Result<std::unique_ptr<Server>> Server::listen() {
  std::unique_ptr<Server> server(new Server());
  beast::error_code error;
  auto acceptor = std::make_unique<tcp::acceptor>(server->acceptContext_);
  const tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), 0);
  acceptor->open(endpoint.protocol(), error);
  if (!error) acceptor->bind(endpoint, error);
  if (!error) acceptor->listen(net::socket_base::max_listen_connections, error);
  if (!error) server->port_ = acceptor->local_endpoint(error).port();
  if (error) return Failure{error.message()};
  server->acceptor_ = std::move(acceptor);
  return server;
}

Server::~Server() { close(); }

void Server::start(Router& router) {
  net::co_spawn(acceptContext_, acceptLoop(router), net::detached);
  acceptThread_ = std::thread([this] { acceptContext_.run(); });
}

net::awaitable<void> Server::acceptLoop(Router& router) {
  for (;;) {
    auto connection = std::make_unique<Connection>();
    beast::error_code error;
    co_await acceptor_->async_accept(connection->socket, net::redirect_error(net::use_awaitable, error));
    if (error == net::error::operation_aborted) co_return;
    if (error) continue;  // a connection that failed while being accepted

    std::unique_lock lock(connectionsLock_);
    if (closing_) co_return;
    const std::uint64_t number = nextConnection_++;
    connections_.emplace(number, connection->context.get());
    ++runningThreads_;
    lock.unlock();
    try {
      std::thread(&Server::runConnection, this, number, std::move(connection), std::ref(router)).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this one connection is dropped, the server goes on.
      const std::lock_guard relock(connectionsLock_);
      connections_.erase(number);
      --runningThreads_;
    }
  }
}

void Server::runConnection(std::uint64_t number, std::unique_ptr<Connection> connection, Router& router) {
  net::io_context& context = *connection->context;
  net::co_spawn(context, serveConnection(beast::tcp_stream(std::move(connection->socket)), router),
                [](const std::exception_ptr&) {});
  context.run();
  {
    const std::lock_guard lock(connectionsLock_);
    connections_.erase(number);
  }
  // Destroying the context ends whatever the connection was still waiting for, and closes it.
  connection.reset();
  // The last touch of the server: once the count drops, close() may return and the server go.
  const std::lock_guard lock(connectionsLock_);
  --runningThreads_;
  connectionsEnded_.notify_all();
}

void Server::close() {
  {
    const std::lock_guard lock(connectionsLock_);
    if (closing_) return;
    closing_ = true;
  }
  if (acceptor_) {
    net::post(acceptContext_, [this] {
      beast::error_code ignored;
      acceptor_->close(ignored);
    });
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  std::unique_lock lock(connectionsLock_);
  for (const auto& [number, context] : connections_) context->stop();
  connectionsEnded_.wait(lock, [this] { return runningThreads_ == 0; });
}
