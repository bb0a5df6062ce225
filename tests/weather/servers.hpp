#pragma once
// Stand-ins for the weather service on 127.0.0.1: a real HTTP server for
// answers, and a raw socket server for what the real one cannot do (record
// the exact request line, send odd status lines, never answer).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::weather::fakes {

inline std::string localURL(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// A listening socket on a free port of 127.0.0.1.
inline int listenLocal(int& port, bool listening = true) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  if (listening) ::listen(fd, 16);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

inline std::string httpReply(std::string_view statusLine, std::string_view body) {
  return std::string(statusLine) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(body);
}

// Answers every connection with the same bytes and records request lines.
class RawServer {
 public:
  explicit RawServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = listenLocal(port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawServer() {
    ::shutdown(fd_, SHUT_RDWR);  // wakes the blocked accept
    thread_.join();
    ::close(fd_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string URL() const { return localURL(port_); }
  std::vector<std::string> RequestLines() {
    std::lock_guard lock(mu_);
    return lines_;
  }

 private:
  void serve() {
    for (;;) {
      int conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) return;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      {
        std::lock_guard lock(mu_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
      }
      ::send(conn, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::close(conn);
    }
  }

  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::vector<std::string> lines_;
};

// Accepts connections into the kernel's backlog and never says a word.
class SilentServer {
 public:
  SilentServer() { fd_ = listenLocal(port_); }
  ~SilentServer() { ::close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string URL() const { return localURL(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port nobody listens on: the socket holds it so no one else takes it.
class ClosedPort {
 public:
  ClosedPort() { fd_ = listenLocal(port_, /*listening=*/false); }
  ~ClosedPort() { ::close(fd_); }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::string URL() const { return localURL(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A real HTTP server; the test decides each answer.
class FakeWeather {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit FakeWeather(Handler handler) : handler_(std::move(handler)) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      handler_(req, res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Answers every request with this status and JSON body.
  FakeWeather(int status, std::string body)
      : FakeWeather(
            [status, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
              res.status = status;
              res.set_content(body, "application/json");
            }) {}
  ~FakeWeather() {
    server_.stop();
    thread_.join();
  }
  FakeWeather(const FakeWeather&) = delete;
  FakeWeather& operator=(const FakeWeather&) = delete;

  std::string URL() const { return localURL(port_); }
  int Requests() const { return requests_; }

 private:
  Handler handler_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> requests_{0};
};

}  // namespace vesk::weather::fakes
