#include "weather/http.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "weather/curl_api.hpp"

namespace vesk::weather {
namespace {

// How often a transfer looks at its stop token.
constexpr int kPollMillis = 50;
// Longer reason phrases are cut; nobody reads past this on a status line.
constexpr size_t kMaxReasonBytes = 120;

// Only reached once a transfer has loaded the library.
const CurlAPI& curl() { return *LoadCurl(); }

struct EasyDeleter {
  void operator()(CURL* h) const { curl().easy_cleanup(h); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// Owns the multi handle and detaches the easy one before cleaning up, on
// every way out of a transfer.
class MultiTransfer {
 public:
  explicit MultiTransfer(CURL* easy) : easy_(easy), multi_(curl().multi_init()) {
    if (multi_ != nullptr && curl().multi_add_handle(multi_, easy_) == CURLM_OK) added_ = true;
  }
  ~MultiTransfer() {
    if (added_) curl().multi_remove_handle(multi_, easy_);
    if (multi_ != nullptr) curl().multi_cleanup(multi_);
  }
  MultiTransfer(const MultiTransfer&) = delete;
  MultiTransfer& operator=(const MultiTransfer&) = delete;

  bool ok() const { return added_; }
  CURLM* get() const { return multi_; }

 private:
  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
};

struct Sink {
  CURL* easy = nullptr;
  size_t maxBody = 0;
  std::string body;
  std::string reason;  // of the last status line seen
  bool tooLarge = false;
  bool skippedBody = false;
};

bool isSuccess(long code) { return code >= 200 && code <= 299; }

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t len = size * count;
  long code = 0;
  curl().easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &code);
  if (!isSuccess(code)) {
    // The status says it all; no need to wait for an error page.
    sink->skippedBody = true;
    return 0;
  }
  if (len > sink->maxBody - sink->body.size()) {
    sink->tooLarge = true;
    return 0;
  }
  sink->body.append(data, len);
  return len;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t len = size * count;
  std::string_view line(data, len);
  if (line.substr(0, 5) == "HTTP/") {
    // "HTTP/1.1 503 Service Unavailable": the reason follows the second space.
    sink->reason.clear();
    size_t first = line.find(' ');
    if (first != std::string_view::npos) {
      size_t second = line.find(' ', first + 1);
      if (second != std::string_view::npos) sink->reason = std::string(line.substr(second + 1));
    }
  }
  return len;
}

std::string_view standardReason(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 414: return "Request URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Requested Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "";
  }
}

// The request as errors name it; the query stays out of messages.
std::string_view withoutQuery(const std::string& url) {
  return std::string_view(url).substr(0, url.find('?'));
}

// Empty while the transfer may go on; otherwise why it must stop.
std::string_view stopReason(const std::stop_token& stop, Deadline deadline) {
  if (stop.stop_requested()) return "request cancelled";
  if (std::chrono::steady_clock::now() >= deadline) return "deadline exceeded";
  return {};
}

}  // namespace

std::string statusLine(int code, std::string_view serverReason) {
  // The phrase ends up on the user's terminal: printable ASCII only, so a
  // hostile server cannot slip escape sequences in.
  std::string reason;
  for (char c : serverReason) {
    if (c >= 0x20 && c < 0x7f) reason += c;
    if (reason.size() >= kMaxReasonBytes) break;
  }
  size_t begin = reason.find_first_not_of(' ');
  size_t end = reason.find_last_not_of(' ');
  reason = begin == std::string::npos ? "" : reason.substr(begin, end - begin + 1);
  if (reason.empty()) reason = standardReason(code);
  if (reason.empty()) return std::to_string(code);
  return fmt::format("{} {}", code, reason);
}

Result<HTTPResponse> HTTPClient::Get(const std::stop_token& stop, Deadline deadline,
                                     const std::string& url) const {
  auto fail = [&](std::string_view why) {
    return Error::New(fmt::format("GET {}: {}", withoutQuery(url), why));
  };
  if (auto reason = stopReason(stop, deadline); !reason.empty()) return fail(reason);
  std::string why;
  if (LoadCurl(&why) == nullptr) return fail(why);

  // Whichever limit comes first bounds the whole transfer.
  auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(timeout_);
  bool callerLimits = false;
  if (deadline != NoDeadline) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left < limit) {
      limit = left;
      callerLimits = true;
    }
  }
  limit = std::max(limit, std::chrono::milliseconds(1));  // 0 would mean "no limit" to curl

  EasyHandle easy(curl().easy_init());
  if (!easy) return fail("cannot start a transfer");
  CURL* h = easy.get();

  Sink sink;
  sink.easy = h;
  sink.maxBody = maxBodyBytes_;
  char errbuf[CURL_ERROR_SIZE] = {};

  curl().easy_setopt(h, CURLOPT_URL, url.c_str());
  curl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  // Settings may name the hosts; nothing but HTTP(S) is ever fetched.
  curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl().easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Signals cannot be used for timeouts when several threads transfer at once.
  curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
  curl().easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl().easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl().easy_setopt(h, CURLOPT_HEADERDATA, &sink);

  CURLcode rc = CURLE_OK;
  {
    MultiTransfer transfer(h);
    if (!transfer.ok()) return fail("cannot start a transfer");
    // Driven here rather than by curl_easy_perform so that a cancel from
    // another thread ends the transfer within one poll interval.
    for (;;) {
      int running = 0;
      if (CURLMcode mc = curl().multi_perform(transfer.get(), &running); mc != CURLM_OK) {
        return fail(curl().multi_strerror(mc));
      }
      if (running == 0) break;
      if (auto reason = stopReason(stop, deadline); !reason.empty()) return fail(reason);
      if (CURLMcode mc = curl().multi_poll(transfer.get(), nullptr, 0, kPollMillis, nullptr);
          mc != CURLM_OK) {
        return fail(curl().multi_strerror(mc));
      }
    }
    int queued = 0;
    while (CURLMsg* msg = curl().multi_info_read(transfer.get(), &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) rc = msg->data.result;
    }
  }

  long code = 0;
  curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);

  if (rc == CURLE_WRITE_ERROR && sink.tooLarge) {
    return fail(fmt::format("response body exceeds {} bytes", maxBodyBytes_));
  }
  bool answered = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.skippedBody);
  if (!answered) {
    if (rc == CURLE_OPERATION_TIMEDOUT) {
      if (callerLimits) {
        auto reason = stopReason(stop, deadline);
        return fail(reason.empty() ? "deadline exceeded" : reason);
      }
      return fail(fmt::format("no complete answer within {} ms", timeout_.count()));
    }
    return fail(errbuf[0] != '\0' ? errbuf : curl().easy_strerror(rc));
  }

  HTTPResponse resp;
  resp.StatusCode = static_cast<int>(code);
  resp.Status = statusLine(resp.StatusCode, sink.reason);
  if (isSuccess(code)) resp.Body = std::move(sink.body);
  return resp;
}

}  // namespace vesk::weather
