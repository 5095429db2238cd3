#pragma once
// The loopback HTTP/1.1 server: one accepting thread and one thread per connection, so a slow
// action on one connection never holds up another.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>  // Asio's awaitable.hpp uses std::exchange without including it

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "result.hpp"
#include "router.hpp"

class Server {
 public:
  // Opens a listener on 127.0.0.1 at a port the system picks.
  static Result<std::unique_ptr<Server>> listen();

  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server();

  std::uint16_t port() const { return port_; }

  // Serves every connection with `router` until `close`.
  void start(Router& router);

  // Closes the listener and every open connection at once. Replies not yet written are
  // dropped; an action that is already changing a file is let finish, so nothing is left
  // half done. Returns when every connection thread has ended.
  void close();

 private:
  Server() = default;

  boost::asio::io_context acceptContext_{1};
  std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
  std::uint16_t port_ = 0;
  std::thread acceptThread_;

  // Open connections by number, so that `close` can stop each one's own context.
  std::mutex connectionsLock_;
  std::condition_variable connectionsEnded_;
  std::map<std::uint64_t, boost::asio::io_context*> connections_;
  std::uint64_t nextConnection_ = 0;
  int runningThreads_ = 0;
  bool closing_ = false;

  // A connection's own context and its socket. The socket is declared second so that it goes
  // first: on Windows a socket object, even one moved from, must not outlive its context.
  struct Connection {
    std::unique_ptr<boost::asio::io_context> context = std::make_unique<boost::asio::io_context>(1);
    boost::asio::ip::tcp::socket socket{*context};
  };

  boost::asio::awaitable<void> acceptLoop(Router& router);
  void runConnection(std::uint64_t number, std::unique_ptr<Connection> connection, Router& router);
};
