#pragma once
// Errors travel as values beside results; nothing in the program throws across
// a module boundary. An Error is either empty (success) or carries a message,
// optionally with a short prefix chain built by Wrap ("migrate: <cause>").

#include <string>
#include <string_view>
#include <utility>

namespace vesk {

class Error {
 public:
  // What kind of failure, for callers that must tell causes apart.
  enum class Code { None, Generic, NotFound, NoRows };

  Error() = default;

  static Error New(std::string message, Code code = Code::Generic) {
    Error e;
    e.code_ = code == Code::None ? Code::Generic : code;
    e.message_ = std::move(message);
    return e;
  }

  explicit operator bool() const { return code_ != Code::None; }
  bool ok() const { return code_ == Code::None; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

  // "prefix: cause"; the cause's code stays reachable.
  Error Wrap(std::string_view prefix) const {
    if (!*this) return *this;
    Error e = *this;
    e.message_ = std::string(prefix) + ": " + message_;
    return e;
  }

 private:
  Code code_ = Code::None;
  std::string message_;
};

// A value together with the error of the call that produced it.
template <class T>
struct Result {
  T value{};
  Error err;

  Result() = default;
  Result(T v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
  Result(Error e) : err(std::move(e)) {}  // NOLINT
  Result(T v, Error e) : value(std::move(v)), err(std::move(e)) {}

  bool ok() const { return err.ok(); }
};

}  // namespace vesk
