#pragma once
// A minimal HTTP GET client: one transfer per call, bounded in time and size,
// stopped early when the caller's token is stopped. Holds no mutable state, so
// one client may serve several threads at once.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "weather/deadline.hpp"

namespace vesk::weather {

struct HTTPResponse {
  int StatusCode = 0;
  std::string Status;  // "503 Service Unavailable"
  std::string Body;    // kept for 2xx answers only
};

class HTTPClient {
 public:
  explicit HTTPClient(std::chrono::milliseconds timeout, size_t maxBodyBytes)
      : timeout_(timeout), maxBodyBytes_(maxBodyBytes) {}

  // A transport failure, a stop request, the caller's deadline, the client's
  // own timeout and an oversized body are errors; any HTTP status is a response.
  Result<HTTPResponse> Get(const std::stop_token& stop, Deadline deadline,
                           const std::string& url) const;

  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  std::chrono::milliseconds timeout_;
  size_t maxBodyBytes_;
};

// "<code> <reason>": the server's reason phrase when it sent a printable
// one, else the standard phrase for the code.
std::string statusLine(int code, std::string_view serverReason);

}  // namespace vesk::weather
