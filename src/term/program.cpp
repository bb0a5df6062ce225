#include "term/program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

#include "term/frame.hpp"
#include "term/terminal.hpp"

namespace vesk::term::detail {

namespace {

using Clock = std::chrono::steady_clock;

Error systemError(std::string_view what, int err) {
  return Error::New(std::string(what) + ": " + std::strerror(err));
}

// A few threads, made when work is waiting and none is free, that sleep
// while there is nothing to do.
class WorkerPool {
 public:
  explicit WorkerPool(int maxThreads) : max_(std::max(1, maxThreads)) {}
  ~WorkerPool() { Stop(); }

  void Submit(std::function<void(std::stop_token)> task) {
    std::lock_guard lock(mu_);
    if (stop_.stop_requested()) return;
    queue_.push_back(std::move(task));
    if (queue_.size() > idle_ && static_cast<int>(threads_.size()) < max_) {
      threads_.emplace_back([this] { work(); });
    } else {
      cv_.notify_one();
    }
  }

  // Asks running commands to stop, drops waiting ones and joins the threads.
  void Stop() {
    {
      std::lock_guard lock(mu_);
      stop_.request_stop();
      queue_.clear();
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  void work() {
    // Signals belong to the loop's thread, so a handler never races the loop's writes.
    BlockEndingSignals();

    std::unique_lock lock(mu_);
    for (;;) {
      ++idle_;
      cv_.wait(lock, [&] { return stop_.stop_requested() || !queue_.empty(); });
      --idle_;
      if (stop_.stop_requested()) return;
      auto task = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      task(stop_.get_token());
      task = nullptr;  // let go of what the command captured outside the lock
      lock.lock();
    }
  }

  const int max_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void(std::stop_token)>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::stop_source stop_;
};

class TimerQueue {
 public:
  void Add(Clock::time_point due, std::function<void()> fire) {
    timers_.push_back({due, next_++, std::move(fire)});
    std::push_heap(timers_.begin(), timers_.end(), later);
  }

  std::optional<Clock::time_point> NextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.front().due;
  }

  // Fires, in order, every timer due by now.
  void FireDue(Clock::time_point now) {
    while (!timers_.empty() && timers_.front().due <= now) {
      std::pop_heap(timers_.begin(), timers_.end(), later);
      Timer t = std::move(timers_.back());
      timers_.pop_back();
      t.fire();
    }
  }

 private:
  struct Timer {
    Clock::time_point due;
    std::uint64_t seq;  // equal times fire in the order they were set
    std::function<void()> fire;
  };
  static bool later(const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }

  std::vector<Timer> timers_;
  std::uint64_t next_ = 0;
};

}  // namespace

struct Loop::Impl {
  explicit Impl(const ProgramOptions& o) : options(o), pool(o.workers) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    } else {
      setupError = systemError("program", errno);
    }
  }
  ~Impl() {
    pool.Stop();
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
  }

  Error loop(Application& app);
  Error failure() {
    std::lock_guard lock(failMu);
    return failed;
  }
  void deliverAll(Application& app) {
    for (InputEvent& e : events) {
      // ctrl+z stops the program, as the terminal's own ISIG would have
      // (raw mode turns that off); the program never sees the key.
      if (const auto* k = std::get_if<KeyMsg>(&e);
          options.ctrlZSuspends && k != nullptr && isCtrlZ(*k)) {
        suspendWanted = true;
        continue;
      }
      app.Deliver(std::move(e));
    }
    events.clear();
  }
  static bool isCtrlZ(const KeyMsg& k) {
    return k.code == Key::Char && k.ctrl && !k.alt && !k.shift && k.base == U'z';
  }

  ProgramOptions options;
  RawTerminal terminal;
  InputDecoder decoder;
  FrameRenderer renderer;
  TimerQueue timers;
  int wakeRead = -1;
  int wakeWrite = -1;
  Error setupError;
  bool ran = false;
  std::atomic<bool> quit{false};
  std::mutex failMu;
  Error failed;
  std::vector<InputEvent> events;
  bool suspendWanted = false;
  // Commands wait for the first frame: a worker loading a library or
  // starting threads would otherwise compete with drawing it.
  bool framed = false;
  std::vector<std::function<void(std::stop_token)>> beforeFirstFrame;
  Loop* outer = nullptr;  // submits them with its failure handling
  WorkerPool pool;        // last: stopped before anything its commands may reach
};

Loop::Loop(const ProgramOptions& options) : impl_(std::make_unique<Impl>(options)) {
  impl_->outer = this;
}

Loop::~Loop() = default;

void Loop::AddTimer(std::chrono::nanoseconds after, std::function<void()> fire) {
  impl_->timers.Add(Clock::now() + after, std::move(fire));
}

void Loop::Submit(std::function<void(std::stop_token)> task) {
  if (!impl_->framed) {
    impl_->beforeFirstFrame.push_back(std::move(task));
    return;
  }
  impl_->pool.Submit([this, task = std::move(task)](std::stop_token stop) {
    try {
      task(std::move(stop));
    } catch (const std::exception& e) {
      Fail(std::string("command failed: ") + e.what());
    } catch (...) {
      Fail("command failed");
    }
  });
}

void Loop::Wake() {
  char b = 1;
  [[maybe_unused]] ssize_t w = ::write(impl_->wakeWrite, &b, 1);  // a full pipe is awake already
}

void Loop::RequestQuit() {
  impl_->quit = true;
  Wake();
}

bool Loop::Quitting() const { return impl_->quit.load(); }

void Loop::Fail(std::string message) {
  {
    std::lock_guard lock(impl_->failMu);
    if (!impl_->failed) impl_->failed = Error::New(std::move(message));
  }
  Wake();
}

Error Loop::Run(Application& app) {
  Impl& s = *impl_;
  if (s.ran) return Error::New("program: already run");
  s.ran = true;
  if (s.setupError) return s.setupError;
  TerminalModes modes{s.options.altScreen, s.options.mouseCellMotion, s.options.bracketedPaste};
  if (Error err =
          s.terminal.Start(s.options.inputFd, s.options.outputFd, modes, s.options.handleSignals)) {
    return err;
  }
  Error err;
  try {
    err = s.loop(app);
  } catch (const std::exception& e) {
    err = Error::New(std::string("program: ") + e.what());
  } catch (...) {
    err = Error::New("program: unknown failure");
  }
  Error restored = s.terminal.Restore();
  s.quit = true;
  s.pool.Stop();
  return err ? err : restored;
}

Error Loop::Impl::loop(Application& app) {
  app.Start();
  WindowSizeMsg size = terminal.Size();
  renderer.Resize(size.height);
  app.Deliver(size);

  const auto frameInterval =
      std::chrono::nanoseconds(std::chrono::seconds(1)) / std::max(1, options.maxFps);
  Clock::time_point lastFrame = Clock::now() - frameInterval;
  Clock::time_point escapeDeadline{};
  bool dirty = true;
  char buf[4096];

  for (;;) {
    if (app.Step()) dirty = true;
    if (quit) return failure();
    if (Error err = failure()) return err;

    Clock::time_point now = Clock::now();
    if (dirty && now - lastFrame >= frameInterval) {
      std::string bytes = renderer.Render(app.Draw());
      if (!bytes.empty()) {
        if (Error err = terminal.Write(bytes)) return err;
      }
      lastFrame = now;
      dirty = false;
      if (!framed) {
        framed = true;
        for (auto& task : beforeFirstFrame) outer->Submit(std::move(task));
        beforeFirstFrame.clear();
      }
    }

    // Sleep until input, a signal, a posted message, or the first deadline:
    // the next frame, the escape wait, the next tick. No deadline: no wake-ups.
    std::optional<Clock::time_point> deadline;
    auto earliest = [&](Clock::time_point t) {
      if (!deadline || t < *deadline) deadline = t;
    };
    if (dirty) earliest(lastFrame + frameInterval);
    if (decoder.Pending()) earliest(escapeDeadline);
    if (auto due = timers.NextDue()) earliest(*due);
    int timeout = -1;
    if (deadline) {
      auto wait = *deadline - Clock::now();
      timeout = wait <= Clock::duration::zero()
                    ? 0
                    : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    }
    if (suspendWanted) timeout = 0;
    pollfd fds[3] = {
        {terminal.inputFd(), POLLIN, 0}, {wakeRead, POLLIN, 0}, {terminal.signalFd(), POLLIN, 0}};
    int n = ::poll(fds, terminal.signalFd() >= 0 ? 3 : 2, timeout);
    if (n < 0 && errno != EINTR) return systemError("poll", errno);

    if (n > 0 && fds[0].revents != 0) {
      ssize_t got = ::read(terminal.inputFd(), buf, sizeof buf);
      if (got > 0) {
        decoder.Feed(std::string_view(buf, static_cast<std::size_t>(got)), events);
        deliverAll(app);
        escapeDeadline = Clock::now() + options.escapeWait;
      } else if (got == 0) {
        return Error::New("read terminal: end of input");
      } else if (errno != EINTR && errno != EAGAIN) {
        return systemError("read terminal", errno);
      }
    }
    if (n > 0 && fds[1].revents != 0) {
      while (::read(wakeRead, buf, sizeof buf) > 0) {
      }
    }
    if ((n > 0 && fds[2].revents != 0) || suspendWanted) {
      RawTerminal::SignalEvents ev = terminal.TakeSignalEvents();
      if (ev.terminated) return Error::New("program: ended by a signal");
      if (ev.stopped || suspendWanted) {
        suspendWanted = false;
        if (Error err = terminal.Suspend()) return err;
        // Suspend took the terminal again already: the SIGCONT that woke us needs nothing more.
        if (terminal.TakeSignalEvents().terminated) return Error::New("program: ended by a signal");
        ev.resumed = false;
        renderer.Invalidate();
        dirty = true;
        ev.resized = true;  // the size may have changed while we were stopped
      }
      if (ev.resumed) {
        if (Error err = terminal.Resume()) return err;
        renderer.Invalidate();
        dirty = true;
        ev.resized = true;  // the size may have changed while we were stopped
      }
      if (ev.resized) {
        size = terminal.Size();
        renderer.Resize(size.height);
        app.Deliver(size);
      }
    }

    now = Clock::now();
    if (decoder.Pending() && now >= escapeDeadline) {
      decoder.Flush(events);
      deliverAll(app);
    }
    timers.FireDue(now);
  }
}

}  // namespace vesk::term::detail
