#pragma once
// How long a request may run. Cancellation travels beside it as a
// std::stop_token, so a thread that did not start the request (or the runtime
// ending a command) can stop the transfer before its deadline.

#include <chrono>

namespace vesk::weather {

using Deadline = std::chrono::steady_clock::time_point;

// Ends only when stopped.
inline constexpr Deadline NoDeadline = Deadline::max();

inline Deadline DeadlineIn(std::chrono::steady_clock::duration limit) {
  return std::chrono::steady_clock::now() + limit;
}

}  // namespace vesk::weather
