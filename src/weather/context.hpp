#pragma once
// A time limit plus a cancel flag for one piece of background work. Copies
// share the flag, so the thread that started a request can cancel it while
// another thread waits on the transfer.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "base/error.hpp"

namespace vesk::weather {

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // No time limit; ends only when cancelled.
  Context() : cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

  static Context Background() { return Context(); }
  static Context WithDeadline(Clock::time_point at) {
    Context c;
    c.deadline_ = at;
    return c;
  }
  static Context WithTimeout(Clock::duration limit) { return WithDeadline(Clock::now() + limit); }

  // Safe from any thread; every copy sees it.
  void Cancel() const { cancelled_->store(true, std::memory_order_relaxed); }

  bool Cancelled() const { return cancelled_->load(std::memory_order_relaxed); }
  std::optional<Clock::time_point> Deadline() const { return deadline_; }

  // Empty while the work may go on; otherwise why it must stop.
  Error Err() const {
    if (Cancelled()) return Error::New("request cancelled");
    if (deadline_ && Clock::now() >= *deadline_) return Error::New("deadline exceeded");
    return {};
  }
  bool Done() const { return static_cast<bool>(Err()); }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
  std::optional<Clock::time_point> deadline_;
};

}  // namespace vesk::weather
