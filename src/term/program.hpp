#pragma once
// A model–update–view runtime for full-screen terminal programs.
//
// The program's state is one value, Model; messages (keys, mouse, window
// size, paste, and the program's own) arrive one at a time on a single loop
// and each yields the next Model and at most one command. A command runs off
// the loop and posts exactly one message back; ticks wait on the loop's timer
// queue. After each batch of messages the view is drawn once, and only the
// lines that changed reach the terminal.
//
//   using Msg = std::variant<term::KeyMsg, term::MouseMsg, term::WindowSizeMsg,
//                            term::PasteMsg, loadedMsg, tickMsg>;
//   using Cmd = term::Cmd<Msg>;
//   struct Model {
//     Cmd Init() const;
//     std::pair<Model, Cmd> Update(const Msg& msg) const;
//     std::string View() const;
//   };
//   term::Program<Model, Msg> program(Model{...}, {.mouseCellMotion = true});
//   vesk::Error err = program.Run();
//
// Init, Update and View may also be free functions found by argument-dependent
// lookup: Init(const Model&), Update(Model, const Msg&), View(const Model&).
// Update may take the message by value instead: it is handed over as an rvalue.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "term/input.hpp"

namespace vesk::term {

struct ProgramOptions {
  bool altScreen = true;
  bool mouseCellMotion = false;
  bool bracketedPaste = true;
  // Resizes, stops and terminating or fatal signals are handled (the
  // terminal is given back before a signal takes its course).
  bool handleSignals = true;
  // ctrl+z stops the program like SIGTSTP: the terminal is given back, and
  // taken again and redrawn on SIGCONT (fg).
  bool ctrlZSuspends = true;
  // The terminal to use; below 0: standard input / output when they are
  // terminals, else the controlling terminal.
  int inputFd = -1;
  int outputFd = -1;
  // How long a lone ESC waits for the rest of a sequence before it is a key.
  std::chrono::milliseconds escapeWait{50};
  int maxFps = 60;
  // Most commands running at once; more wait their turn.
  int workers = 4;
};

// What Update asks the runtime to do next: nothing, a function to run off the
// loop, a batch, a tick or quitting. Cheap to copy; a command keeps copies of
// what it needs and touches no state.
template <class Msg>
class Cmd {
  template <class T>
  struct isFunction : std::false_type {};
  template <class S>
  struct isFunction<std::function<S>> : std::true_type {};

 public:
  enum class Kind { None, Run, Batch, Tick, Quit };
  using RunFn = std::function<Msg(std::stop_token)>;
  using TickFn = std::function<Msg()>;

  Cmd() = default;
  Cmd(std::nullptr_t) {}  // NOLINT: "no command"

  // A function run on a worker; its result is the message posted back. It
  // may take a std::stop_token, which is stopped when the program ends, so
  // that slow work can give up.
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, Cmd> &&
           !std::same_as<std::remove_cvref_t<F>, std::nullptr_t> &&
           (std::is_invocable_r_v<Msg, F&> || std::is_invocable_r_v<Msg, F&, std::stop_token>))
      Cmd(F fn) {  // NOLINT: a function is a command
    if constexpr (std::is_pointer_v<F> || isFunction<F>::value) {
      if (!fn) return;  // an empty function is no command
    }
    auto node = std::make_shared<Node>();
    node->kind = Kind::Run;
    if constexpr (std::is_invocable_r_v<Msg, F&>) {
      node->run = [fn = std::move(fn)](const std::stop_token&) mutable -> Msg { return fn(); };
    } else {
      node->run = std::move(fn);
    }
    node_ = std::move(node);
  }

  // Runs the commands concurrently. Absent ones are dropped, nested batches
  // flattened; an empty batch is no command and a batch of one is that command.
  static Cmd Batch(std::vector<Cmd> cmds) {
    std::vector<Cmd> flat;
    for (Cmd& c : cmds) {
      if (c.kind() == Kind::Batch) {
        flat.insert(flat.end(), c.node_->batch.begin(), c.node_->batch.end());
      } else if (c) {
        flat.push_back(std::move(c));
      }
    }
    if (flat.empty()) return {};
    if (flat.size() == 1) return std::move(flat.front());
    auto node = std::make_shared<Node>();
    node->kind = Kind::Batch;
    node->batch = std::move(flat);
    return Cmd(std::move(node));
  }
  template <class... C>
  requires(sizeof...(C) > 0 && (std::convertible_to<C, Cmd> && ...)) static Cmd Batch(C&&... cmds) {
    std::vector<Cmd> v;
    v.reserve(sizeof...(C));
    (v.emplace_back(std::forward<C>(cmds)), ...);
    return Batch(std::move(v));
  }

  // After `after`, the message made by fn (on the loop; keep it cheap).
  template <class Rep, class Period, class F>
  requires std::is_invocable_r_v<Msg, F&>
  static Cmd Tick(std::chrono::duration<Rep, Period> after, F fn) {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Tick;
    node->delay = std::max(std::chrono::nanoseconds(0),
                           std::chrono::duration_cast<std::chrono::nanoseconds>(after));
    node->tick = std::move(fn);
    return Cmd(std::move(node));
  }

  // Ends the program's loop.
  static Cmd Quit() {
    auto node = std::make_shared<Node>();
    node->kind = Kind::Quit;
    return Cmd(std::move(node));
  }

  explicit operator bool() const { return node_ != nullptr; }
  Kind kind() const { return node_ ? node_->kind : Kind::None; }
  // The members of a batch.
  const std::vector<Cmd>& commands() const {
    static const std::vector<Cmd> kNone;
    return kind() == Kind::Batch ? node_->batch : kNone;
  }
  // The wait of a tick.
  std::chrono::nanoseconds delay() const {
    return kind() == Kind::Tick ? node_->delay : std::chrono::nanoseconds(0);
  }
  // The message of a function or tick command, made here and now (the
  // runtime calls this; tests may too).
  Msg Call(std::stop_token stop = {}) const {
    if (kind() == Kind::Run) return node_->run(std::move(stop));
    return node_->tick();  // a tick; calling anything else is a fault
  }

 private:
  struct Node {
    Kind kind = Kind::None;
    RunFn run;
    TickFn tick;
    std::chrono::nanoseconds delay{0};
    std::vector<Cmd> batch;
  };
  explicit Cmd(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  std::shared_ptr<const Node> node_;
};

namespace detail {

// What the loop needs from the typed program.
class Application {
 public:
  virtual void Start() = 0;  // Init, and its command
  virtual void Deliver(InputEvent event) = 0;
  virtual void Deliver(WindowSizeMsg size) = 0;
  virtual bool Step() = 0;         // updates every waiting message; false when there was none
  virtual std::string Draw() = 0;  // the view

 protected:
  ~Application() = default;
};

// The untyped half of the runtime: terminal, input, timers, workers, frames.
class Loop {
 public:
  explicit Loop(const ProgramOptions& options);
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  Error Run(Application& app);

  // On the loop only.
  void AddTimer(std::chrono::nanoseconds after, std::function<void()> fire);
  void Submit(std::function<void(std::stop_token)> task);
  // From any thread.
  void Wake();
  void RequestQuit();
  bool Quitting() const;
  void Fail(std::string message);  // a command broke: end the run with this error

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace detail

template <class Model, class Msg>
class Program final : private detail::Application {
  static_assert(std::is_constructible_v<Msg, KeyMsg> && std::is_constructible_v<Msg, WindowSizeMsg>,
                "Msg must hold at least KeyMsg and WindowSizeMsg");

 public:
  explicit Program(Model initial, ProgramOptions options = {})
      : model_(std::move(initial)), loop_(options) {}

  // Takes the terminal and runs until a Quit command (or Quit()); the
  // terminal is given back whatever happens. Commands still running are
  // asked to stop and waited for before Run returns. Runs once.
  Error Run() { return loop_.Run(*this); }

  // Posts a message from any thread.
  void Send(Msg msg) {
    enqueue(std::move(msg));
    loop_.Wake();
  }
  // Ends the loop from any thread.
  void Quit() { loop_.RequestQuit(); }

  // The state (after Run: the final one).
  const Model& model() const { return model_; }

 private:
  void Start() override { exec(initOf(model_)); }

  void Deliver(InputEvent event) override {
    std::visit(
        [&](auto&& e) {
          using E = std::decay_t<decltype(e)>;
          // A program whose Msg cannot hold mice or pastes does not get them.
          if constexpr (std::is_constructible_v<Msg, E>) enqueue(Msg(std::forward<decltype(e)>(e)));
        },
        std::move(event));
  }
  void Deliver(WindowSizeMsg size) override { enqueue(Msg(size)); }

  bool Step() override {
    std::deque<Msg> batch;
    {
      std::lock_guard lock(mu_);
      batch.swap(queue_);
    }
    if (batch.empty()) return false;
    for (Msg& msg : batch) {
      if (loop_.Quitting()) break;
      // The message is the model's to keep: a large payload (a garden's
      // plants) moves into it instead of being copied.
      auto result = updateOf(std::move(model_), std::move(msg));
      auto& [next, cmd] = result;
      model_ = std::move(next);
      exec(Cmd<Msg>(std::move(cmd)));
    }
    return true;
  }

  std::string Draw() override {
    if constexpr (requires { model_.View(); }) {
      return model_.View();
    } else {
      return View(model_);
    }
  }

  static Cmd<Msg> initOf(const Model& m) {
    if constexpr (requires { m.Init(); }) {
      return Cmd<Msg>(m.Init());
    } else {
      return Cmd<Msg>(Init(m));
    }
  }
  static auto updateOf(Model&& m, Msg&& msg) {
    if constexpr (requires { std::move(m).Update(std::move(msg)); }) {
      return std::move(m).Update(std::move(msg));
    } else {
      return Update(std::move(m), std::move(msg));
    }
  }

  void enqueue(Msg msg) {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(msg));
  }

  void exec(const Cmd<Msg>& cmd) {
    using Kind = typename Cmd<Msg>::Kind;
    switch (cmd.kind()) {
      case Kind::None: break;
      case Kind::Run:
        loop_.Submit([this, cmd](std::stop_token stop) { Send(cmd.Call(std::move(stop))); });
        break;
      case Kind::Batch:
        for (const Cmd<Msg>& c : cmd.commands()) exec(c);
        break;
      case Kind::Tick: loop_.AddTimer(cmd.delay(), [this, cmd] { enqueue(cmd.Call()); }); break;
      case Kind::Quit: loop_.RequestQuit(); break;
    }
  }

  Model model_;
  std::mutex mu_;
  std::deque<Msg> queue_;
  detail::Loop loop_;  // last: its workers are gone before the queue is
};

}  // namespace vesk::term
