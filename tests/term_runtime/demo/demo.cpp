// A small program on the terminal runtime, for trying it by hand and for the
// tmux test: it shows the last messages it received, counts ticks, and runs
// a background command on "c". "q" or ctrl+c quits.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <variant>

#include "term/program.hpp"

namespace {

using namespace vesk::term;
using namespace std::chrono_literals;

// Carries no data: its arrival is the whole message.
struct secondTickMsg {};
struct workDoneMsg {
  // The number of the job that finished, taken from the model's counter when the job was started.
  int n = 0;
};

using Msg = std::variant<KeyMsg, MouseMsg, WindowSizeMsg, PasteMsg, secondTickMsg, workDoneMsg>;
using DemoCmd = Cmd<Msg>;

DemoCmd secondTick() {
  // Init starts the first wait, and Update starts another on each secondTickMsg. The count goes on
  // only as long as Update returns this command again.
  return DemoCmd::Tick(1s, [] { return secondTickMsg{}; });
}

struct Model {
  WindowSizeMsg size;
  int ticks = 0;
  int jobs = 0;
  std::deque<std::string> events;

  DemoCmd Init() const { return secondTick(); }

  std::pair<Model, DemoCmd> Update(const Msg& msg) const {
    // Update is const and works on a copy. The changed model goes back together with the next
    // command, and an empty command means there is nothing to run.
    Model m = *this;
    DemoCmd cmd;
    auto note = [&](std::string line) {
      m.events.push_back(std::move(line));
      // Keeps the last 12 events, so the view cannot grow without bound.
      if (m.events.size() > 12) m.events.pop_front();
    };
    if (auto* k = std::get_if<KeyMsg>(&msg)) {
      note("key " + k->String());
      if (k->String() == "q" || k->String() == "ctrl+c") cmd = DemoCmd::Quit();
      if (k->String() == "c") {
        // The lambda takes the number by value, because the command runs after this call and its
        // local model are gone.
        int n = ++m.jobs;
        cmd = [n](std::stop_token stop) {
          // Waits about 300 ms in steps of 10 ms and checks for a stop request between them, so
          // quitting does not have to wait for the whole job.
          for (int i = 0; i < 30 && !stop.stop_requested(); ++i) std::this_thread::sleep_for(10ms);
          return workDoneMsg{n};
        };
      }
    } else if (auto* e = std::get_if<MouseMsg>(&msg)) {
      note("mouse " + e->String() + " " + std::to_string(e->x) + "," + std::to_string(e->y));
    } else if (auto* s = std::get_if<WindowSizeMsg>(&msg)) {
      m.size = *s;
      note("size " + std::to_string(s->width) + "x" + std::to_string(s->height));
    } else if (auto* p = std::get_if<PasteMsg>(&msg)) {
      note("paste " + sanitize(p->String()));
    } else if (std::holds_alternative<secondTickMsg>(msg)) {
      ++m.ticks;
      cmd = secondTick();
    } else if (auto* d = std::get_if<workDoneMsg>(&msg)) {
      note("done " + std::to_string(d->n));
    }
    return {std::move(m), cmd};
  }

  std::string View() const {
    std::string out = "\x1b[1mterminal runtime demo\x1b[0m  q quits, c runs a command\n";
    out += "pid " + std::to_string(::getpid()) + "  size " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + "  ticks " + std::to_string(ticks) + "\n";
    out += "last messages:";
    for (const auto& e : events) out += "\n  " + e;
    return out;
  }

  // Pasted text may hold anything; never echo control characters back.
  static std::string sanitize(const std::string& s) {
    std::string out;
    // The unsigned type matters: as negative chars, the bytes of UTF-8 letters would compare below
    // 0x20 and become '?'. Newlines are replaced too, so a paste stays on one row.
    for (unsigned char c : s) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
  }
};

}  // namespace

int main() {
  ProgramOptions options;
  options.mouseCellMotion = true;
  Program<Model, Msg> program(Model{}, options);
  // The error converts to true on failure. It is printed after Run has returned.
  if (vesk::Error err = program.Run()) {
    std::fprintf(stderr, "demo: %s\n", err.message().c_str());
    return 1;
  }
  return 0;
}
