#pragma once
// Errors travel as values beside results; nothing in the program throws across
// a module boundary. An Error is either empty (success) or carries a message,
// optionally with a short prefix chain built by Wrap ("migrate: <cause>").

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vesk {

class [[nodiscard]] Error {
 public:
  // What kind of failure, for callers that must tell causes apart.
  // Unreadable: a file the user keeps does not read, so it was left as it is.
  enum class Code { None, Generic, NotFound, NoRows, Busy, Unreadable };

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

// A value or the error that kept the call from producing one, shaped like
// std::expected (C++23) so code reads the same if that replaces it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result() : state_(std::in_place_index<0>) {}
  // Implicit from either side on purpose: `return value;` and
  // `return Error::New(...);` both read naturally in a function that can fail.
  // An empty Error means success, as everywhere else, so it makes a default value.
  Result(T v) : state_(std::in_place_index<0>, std::move(v)) {}  // NOLINT
  Result(Error e) {                                              // NOLINT
    if (e) state_.template emplace<1>(std::move(e));
  }

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // Reading the value of an error throws std::bad_variant_access, as
  // std::expected's value() throws; nothing catches it.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  // A temporary's value is moved out, not referenced: `for (auto& e : f().value())`
  // would otherwise walk a vector that died with the temporary.
  T value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback));
  }

  // The error of a value is the empty Error, so `return r.error();` passes a
  // success on to a caller that only wants to know whether it failed.
  const Error& error() const& {
    static const Error none;
    return has_value() ? none : std::get<1>(state_);
  }
  Error error() && { return has_value() ? Error{} : std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace vesk
