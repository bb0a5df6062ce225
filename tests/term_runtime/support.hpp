#pragma once
// Shared by the runtime tests: a readable form of input events, a model that
// logs what reaches it, and a pseudo-terminal whose master side the test holds.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "term/input.hpp"
#include "term/program.hpp"

namespace vesk::term::testing {

inline std::string Describe(const InputEvent& e) {
  if (auto* k = std::get_if<KeyMsg>(&e)) return "key:" + k->String();
  if (auto* m = std::get_if<MouseMsg>(&e)) {
    return "mouse:" + m->String() + "@" + std::to_string(m->x) + "," + std::to_string(m->y);
  }
  return "paste:" + std::get<PasteMsg>(e).String();
}

inline std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(Describe(e));
  return out;
}

struct DoneMsg {
  int id = 0;
};
struct TickMsg {
  int n = 0;
};
using Msg = std::variant<KeyMsg, MouseMsg, WindowSizeMsg, PasteMsg, DoneMsg, TickMsg>;
using TestCmd = Cmd<Msg>;

// Read through a volatile, so the compiler cannot see the fault coming.
inline volatile int* volatile gNowhere = nullptr;

// Logs every message, one view line each. Keys act: "q" quits, "c" runs a
// command, "b" a batch, "t" a tick, "!" aborts, "s" faults, "e" throws.
struct LogModel {
  std::vector<std::string> log;
  std::atomic<int>* viewCounter = nullptr;  // counts View calls, when set

  TestCmd Init() const {
    return TestCmd::Tick(std::chrono::milliseconds(1), [] { return TickMsg{0}; });
  }

  std::pair<LogModel, TestCmd> Update(const Msg& msg) const {
    LogModel next = *this;
    TestCmd cmd;
    if (auto* k = std::get_if<KeyMsg>(&msg)) {
      std::string name = k->String();
      next.log.push_back("key:" + name);
      if (name == "q") cmd = TestCmd::Quit();
      if (name == "c") cmd = [] { return DoneMsg{1}; };
      if (name == "b") {
        cmd = TestCmd::Batch([] { return DoneMsg{2}; }, TestCmd(), [] { return DoneMsg{3}; });
      }
      if (name == "t") cmd = TestCmd::Tick(std::chrono::milliseconds(5), [] { return TickMsg{7}; });
      if (name == "!") std::abort();
      if (name == "s") *gNowhere = 1;
      if (name == "e") throw std::runtime_error("boom");
    } else if (auto* m = std::get_if<MouseMsg>(&msg)) {
      next.log.push_back("mouse:" + m->String() + "@" + std::to_string(m->x) + "," +
                         std::to_string(m->y));
    } else if (auto* s = std::get_if<WindowSizeMsg>(&msg)) {
      next.log.push_back("size:" + std::to_string(s->width) + "x" + std::to_string(s->height));
    } else if (auto* p = std::get_if<PasteMsg>(&msg)) {
      next.log.push_back("paste:" + p->String());
    } else if (auto* d = std::get_if<DoneMsg>(&msg)) {
      next.log.push_back("done:" + std::to_string(d->id));
    } else if (auto* t = std::get_if<TickMsg>(&msg)) {
      next.log.push_back("tick:" + std::to_string(t->n));
    }
    return {std::move(next), cmd};
  }

  std::string View() const {
    if (viewCounter) ++*viewCounter;
    std::string out = "entries " + std::to_string(log.size());
    for (const auto& line : log) out += "\n" + line;
    return out;
  }
};

// A pseudo-terminal; a thread keeps reading the master side so the program
// never blocks on output.
class Pty {
 public:
  explicit Pty(int cols = 80, int rows = 24) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty");
    reader_ = std::thread([this] { read(); });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    CloseSlave();
    if (master_ >= 0) ::close(master_);
  }

  int master() const { return master_; }
  int slave() const { return slave_; }
  void CloseSlave() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }

  void Write(std::string_view bytes) {
    [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size());
  }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  std::string Output() {
    std::lock_guard lock(mu_);
    return out_;
  }
  // Waits for `needle` to appear in the output after offset `from`. The
  // deadline only keeps a broken runtime from hanging the suite.
  bool WaitFor(std::string_view needle, std::size_t from = 0) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      return out_.size() >= from && out_.find(needle, from) != std::string::npos;
    });
  }
  // Waits until the master side sees the end (every slave closed).
  bool WaitForEnd() {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return ended_; });
  }

 private:
  void read() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      {
        std::lock_guard lock(mu_);
        if (n > 0)
          out_.append(buf, static_cast<std::size_t>(n));
        else
          ended_ = true;
      }
      cv_.notify_all();
      // No slave is open (EIO): wait for one, or for the end of the test.
      if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::condition_variable cv_;
  std::string out_;
  bool ended_ = false;
};

}  // namespace vesk::term::testing
