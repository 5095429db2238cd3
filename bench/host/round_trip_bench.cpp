// Round trips on loopback, side by side in one run: a bare TCP echo of the same size as a ping
// exchange, and the host's ping action over a kept-alive HTTP connection.
// The host is given by VESTROLANDE_PORT and VESTROLANDE_TOKEN (bench/host/run.sh starts it).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

int connectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("connect");
  const int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

void sendAll(int fd, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, 0);
    if (n <= 0) throw std::runtime_error("send");
    sent += static_cast<std::size_t>(n);
  }
}

// Reads until `expected` bytes have arrived.
void receive(int fd, std::size_t expected, std::string& buffer) {
  buffer.resize(expected);
  for (std::size_t got = 0; got < expected;) {
    const ssize_t n = ::recv(fd, buffer.data() + got, expected - got, 0);
    if (n <= 0) throw std::runtime_error("recv");
    got += static_cast<std::size_t>(n);
  }
}

std::string pingRequest(std::uint16_t port, const std::string& token) {
  const std::string body = R"({"action":"ping"})";
  return "POST /api HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Quen-Token: " + token +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The size of the host's answer to a ping, learned from the first one.
std::size_t pingAnswerSize(int fd, const std::string& request) {
  sendAll(fd, request);
  std::string answer(4096, '\0');
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::recv(fd, answer.data() + got, answer.size() - got, 0);
    if (n <= 0) throw std::runtime_error("recv");
    got += static_cast<std::size_t>(n);
    const auto end = answer.find("\r\n\r\n");
    if (end != std::string::npos && end + 4 <= got) {
      const auto length = answer.find("Content-Length: ");
      const std::size_t body = std::stoul(answer.substr(length + 16));
      if (got >= end + 4 + body) return end + 4 + body;
    }
  }
}

// The echo server runs in a process of its own, as the host does, so both round trips cross
// between processes the same way.
void BM_LoopbackEcho(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ::listen(listener, 1);
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const pid_t echo = ::fork();
  if (echo == 0) {
    const int peer = ::accept(listener, nullptr, nullptr);
    const int yes = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::string buffer;
    try {
      for (;;) {
        receive(peer, size, buffer);
        sendAll(peer, buffer);
      }
    } catch (const std::runtime_error&) {
    }
    ::_exit(0);
  }
  ::close(listener);
  const int fd = connectTo(ntohs(address.sin_port));
  const std::string message(size, 'x');
  std::string buffer;
  for (auto _ : state) {
    sendAll(fd, message);
    receive(fd, size, buffer);
  }
  ::close(fd);
  ::waitpid(echo, nullptr, 0);
}

void BM_HostPing(benchmark::State& state) {
  const char* port = std::getenv("VESTROLANDE_PORT");
  const char* token = std::getenv("VESTROLANDE_TOKEN");
  if (port == nullptr || token == nullptr) {
    state.SkipWithError("set VESTROLANDE_PORT and VESTROLANDE_TOKEN");
    return;
  }
  const auto portNumber = static_cast<std::uint16_t>(std::stoi(port));
  const std::string request = pingRequest(portNumber, token);
  const int fd = connectTo(portNumber);
  const std::size_t answerSize = pingAnswerSize(fd, request);
  std::string buffer;
  for (auto _ : state) {
    sendAll(fd, request);
    receive(fd, answerSize, buffer);
  }
  state.counters["request_bytes"] = static_cast<double>(request.size());
  state.counters["answer_bytes"] = static_cast<double>(answerSize);
  ::close(fd);
}

}  // namespace

// The echo carries a ping's request size out and back, so both move about as many bytes.
BENCHMARK(BM_LoopbackEcho)->Arg(256)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HostPing)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
