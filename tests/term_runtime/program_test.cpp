#include "term/program.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <csignal>
#include <future>

#include "support.hpp"
#include "term/terminal.hpp"

namespace vesk::term {
namespace {

using testing::DoneMsg;
using testing::LogModel;
using testing::Msg;
using testing::Pty;
using testing::TestCmd;
using testing::TickMsg;
using namespace std::chrono_literals;

int countOf(const std::vector<std::string>& log, std::string_view entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

TEST(Cmd, BatchDropsAbsentCommandsFlattensAndCollapses) {
  TestCmd a = [] { return DoneMsg{1}; };
  TestCmd b = [] { return DoneMsg{2}; };
  EXPECT_FALSE(TestCmd::Batch(std::vector<TestCmd>{}));
  EXPECT_FALSE(TestCmd::Batch(TestCmd(), nullptr));
  EXPECT_EQ(TestCmd::Batch(TestCmd(), a).kind(), TestCmd::Kind::Run);
  EXPECT_EQ(std::get<DoneMsg>(TestCmd::Batch(a, TestCmd()).Call()).id, 1);

  TestCmd nested = TestCmd::Batch(a, TestCmd::Batch(b, TestCmd::Quit()), TestCmd());
  ASSERT_EQ(nested.kind(), TestCmd::Kind::Batch);
  ASSERT_EQ(nested.commands().size(), 3u);
  EXPECT_EQ(nested.commands()[2].kind(), TestCmd::Kind::Quit);

  TestCmd tick = TestCmd::Tick(40ms, [] { return TickMsg{3}; });
  EXPECT_EQ(tick.kind(), TestCmd::Kind::Tick);
  EXPECT_EQ(tick.delay(), 40ms);
  EXPECT_EQ(std::get<TickMsg>(tick.Call()).n, 3);

  EXPECT_FALSE(TestCmd(std::function<Msg()>()));  // an empty function is no command
  TestCmd stoppable = [](std::stop_token stop) { return DoneMsg{stop.stop_requested() ? 9 : 8}; };
  std::stop_source source;
  source.request_stop();
  EXPECT_EQ(std::get<DoneMsg>(stoppable.Call(source.get_token())).id, 9);
}

ProgramOptions onPty(ProgramOptions options, const Pty& pty) {
  options.inputFd = options.outputFd = pty.slave();
  return options;
}

// Runs a program on a pty on its own thread.
struct Running {
  explicit Running(Pty& pty, ProgramOptions options = {}, LogModel model = {})
      : program(std::move(model), onPty(options, pty)) {
    result = std::async(std::launch::async, [this] { return program.Run(); });
  }
  Error Wait() {
    if (result.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "program did not end";
      program.Quit();
    }
    return result.get();
  }
  Program<LogModel, Msg> program;
  std::future<Error> result;
};

TEST(Program, TakesTheTerminalRunsAndGivesItBack) {
  Pty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  ProgramOptions options;
  options.mouseCellMotion = true;
  Running run(pty, options);

  ASSERT_TRUE(pty.WaitFor("size:80x24"));
  termios during{};
  ASSERT_EQ(tcgetattr(pty.slave(), &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(pty.Output().rfind(EnterSequence({true, true, true}), 0), 0u)
      << "enter sequences come first";

  pty.Write("x\x1b[<0;3;2M\x1b[200~q pasted\x1b[201~");
  ASSERT_TRUE(pty.WaitFor("paste:q pasted"));
  pty.Write("q");
  ASSERT_FALSE(run.Wait());

  const auto& log = run.program.model().log;
  EXPECT_EQ(log.front(), "size:80x24");  // the first message, before anything else
  EXPECT_EQ(countOf(log, "key:x"), 1);
  EXPECT_EQ(countOf(log, "mouse:left press@2,1"), 1);
  EXPECT_EQ(countOf(log, "paste:q pasted"), 1);
  EXPECT_EQ(log.back(), "key:q");

  std::string restore = RestoreSequence({true, true, true});
  ASSERT_TRUE(pty.WaitFor(restore));
  std::string out = pty.Output();
  EXPECT_EQ(out.substr(out.size() - restore.size()), restore) << "nothing after the restore";
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(Program, CommandsBatchesAndTicksPostTheirMessagesOnce) {
  Pty pty;
  Running run(pty);
  ASSERT_TRUE(pty.WaitFor("tick:0"));  // Init's tick
  pty.Write("c");
  ASSERT_TRUE(pty.WaitFor("done:1"));
  pty.Write("b");
  ASSERT_TRUE(pty.WaitFor("done:2"));
  ASSERT_TRUE(pty.WaitFor("done:3"));
  pty.Write("t");
  ASSERT_TRUE(pty.WaitFor("tick:7"));
  pty.Write("q");
  ASSERT_FALSE(run.Wait());
  const auto& log = run.program.model().log;
  for (const char* entry : {"tick:0", "done:1", "done:2", "done:3", "tick:7"}) {
    EXPECT_EQ(countOf(log, entry), 1) << entry;
  }
}

TEST(Program, ALoneEscapeBecomesAKeyAfterTheWait) {
  Pty pty;
  Running run(pty);
  ASSERT_TRUE(pty.WaitFor("size:"));
  pty.Write("\x1b");
  ASSERT_TRUE(pty.WaitFor("key:esc"));
  pty.Write("q");
  ASSERT_FALSE(run.Wait());
}

TEST(Program, ResizeSendsTheNewSizeAndRepaintsEverything) {
  Pty pty;
  Running run(pty);
  ASSERT_TRUE(pty.WaitFor("size:80x24"));
  std::size_t mark = pty.Output().size();
  pty.Resize(100, 30);
  ::raise(SIGWINCH);  // this pty is not our controlling terminal; the kernel would not tell us
  ASSERT_TRUE(pty.WaitFor("size:100x30", mark));
  EXPECT_NE(pty.Output().find("\x1b[2J", mark), std::string::npos);
  EXPECT_NE(pty.Output().find("entries ", mark), std::string::npos);  // the whole frame again
  pty.Write("q");
  ASSERT_FALSE(run.Wait());
}

TEST(Program, ManyMessagesAtOnceMakeFewFrames) {
  Pty pty;
  std::atomic<int> views{0};
  LogModel model;
  model.viewCounter = &views;
  Running run(pty, {}, model);
  ASSERT_TRUE(pty.WaitFor("size:"));
  pty.Write(std::string(200, 'k'));
  ASSERT_TRUE(pty.WaitFor("entries 202"));
  pty.Write("q");
  ASSERT_FALSE(run.Wait());
  EXPECT_EQ(countOf(run.program.model().log, "key:k"), 200);
  EXPECT_LT(views.load(), 50);
}

// Its command reports how many frames were drawn when it ran.
struct FramesSeenModel {
  std::vector<std::string> log;
  std::atomic<int>* views = nullptr;

  TestCmd Init() const {
    std::atomic<int>* seen = views;
    return [seen] { return DoneMsg{seen->load()}; };
  }
  std::pair<FramesSeenModel, TestCmd> Update(const Msg& msg) const {
    FramesSeenModel next = *this;
    if (const auto* d = std::get_if<DoneMsg>(&msg))
      next.log.push_back("done:" + std::to_string(d->id));
    if (std::holds_alternative<KeyMsg>(msg)) return {std::move(next), TestCmd::Quit()};
    return {std::move(next), {}};
  }
  std::string View() const {
    ++*views;
    std::string out = "frame";
    for (const auto& line : log) out += "\n" + line;
    return out;
  }
};

// What start-up sends before the run is in the first frame, and Init's
// commands start only once that frame is drawn, so they never slow it.
TEST(Program, MessagesSentBeforeTheRunAreInTheFirstFrameAndCommandsFollowIt) {
  Pty pty;
  std::atomic<int> views{0};
  Program<FramesSeenModel, Msg> program(FramesSeenModel{{}, &views}, onPty({}, pty));
  program.Send(DoneMsg{-1});
  auto result = std::async(std::launch::async, [&] { return program.Run(); });
  ASSERT_TRUE(pty.WaitFor("done:1"));
  pty.Write("q");
  ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
  ASSERT_FALSE(result.get());
  EXPECT_EQ(program.model().log, (std::vector<std::string>{"done:-1", "done:1"}));
  std::string out = pty.Output();
  EXPECT_NE(out.find("done:-1"), std::string::npos);
  EXPECT_LT(out.find("done:-1"), out.find("\x1b[?2026l"))
      << "the sent message is in the first frame";
}

TEST(Program, ErrorsEndTheRunAndStillGiveTheTerminalBack) {
  std::string restore = RestoreSequence({true, false, true});
  {
    Pty pty;
    Running run(pty);
    ASSERT_TRUE(pty.WaitFor("size:"));
    pty.Write("e");  // Update throws
    Error err = run.Wait();
    EXPECT_NE(err.message().find("boom"), std::string::npos) << err.message();
    EXPECT_TRUE(pty.WaitFor(restore));
  }
  {
    // The terminal goes away under the program.
    auto pty = std::make_unique<Pty>();
    int slave = ::dup(pty->slave());
    ProgramOptions options;
    options.inputFd = options.outputFd = slave;
    Program<LogModel, Msg> program(LogModel{}, options);
    auto result = std::async(std::launch::async, [&] { return program.Run(); });
    ASSERT_TRUE(pty->WaitFor("size:"));
    pty.reset();  // closes the master
    ASSERT_EQ(result.wait_for(20s), std::future_status::ready);
    EXPECT_TRUE(result.get());
    ::close(slave);
  }
  {
    Program<LogModel, Msg> program(LogModel{},
                                   {.inputFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)});
    EXPECT_TRUE(program.Run());  // not a terminal
  }
}

// A program in a child process whose controlling terminal is the pty, as a
// user runs it: signals come from the kernel and from kill. Only async-signal-
// safe calls run between the fork and the exec: this process has threads.
class Child {
 public:
  // outputFd, when given, takes the place of the terminal for output.
  explicit Child(Pty& pty, int outputFd = -1, int closeInChild = -1) {
    const std::string tty = ::ttyname(pty.slave());
    const std::string output = std::to_string(outputFd);
    const char* program = VESK_TERM_CHILD;
    pid_ = ::fork();
    if (pid_ == 0) {
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setsid();
      int fd = ::open(tty.c_str(), O_RDWR);
      ::ioctl(fd, TIOCSCTTY, 0);
      ::dup2(fd, 0);
      ::dup2(fd, 1);
      ::close(fd);
      ::close(pty.slave());
      ::close(pty.master());
      if (closeInChild >= 0) ::close(closeInChild);
      ::execl(program, program, output.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    pty.CloseSlave();
  }
  pid_t pid() const { return pid_; }
  // The way the child ended (or stopped).
  int Wait(int options = 0) {
    int status = 0;
    ::waitpid(pid_, &status, options);
    return status;
  }

 private:
  pid_t pid_ = -1;
};

std::string signalRestore() { return "\x18\x1b[?2026l" + RestoreSequence({true, true, true}); }

// Every signal whose default action ends the process, and a fault's.
TEST(ProgramInATerminal, TerminatingAndFatalSignalsGiveTheTerminalBackThenTakeTheirCourse) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(sig));
    Pty pty;
    Child child(pty);
    ASSERT_TRUE(pty.WaitFor("size:80x24"));
    ::kill(child.pid(), sig);
    int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(pty.WaitFor(signalRestore()));
    termios after{};
    ASSERT_EQ(tcgetattr(pty.master(), &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  }
}

TEST(EndingSignals, NameEverySignalThatEndsAProcessAndCanBeCaught) {
  const std::vector<int>& v = EndingSignals();
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGPWR}) {
    EXPECT_NE(std::find(v.begin(), v.end(), sig), v.end()) << strsignal(sig);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    EXPECT_NE(std::find(v.begin(), v.end(), sig), v.end()) << sig;
  }
  for (int sig : {SIGKILL, SIGSTOP, SIGCHLD, SIGWINCH, SIGCONT, SIGTSTP, SIGURG}) {
    EXPECT_EQ(std::find(v.begin(), v.end(), sig), v.end()) << strsignal(sig);
  }
}

// Output that has gone away (its reader closed) raises SIGPIPE at the next
// frame: the bytes cannot be restored, the terminal's modes still are.
TEST(ProgramInATerminal, SigpipeFromGoneOutputStillRestoresTheModes) {
  Pty pty;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Child child(pty, fds[1], fds[0]);
  ::close(fds[1]);
  std::string seen;
  char buf[4096];
  while (seen.find("entries") == std::string::npos) {  // the first frame
    pollfd p{fds[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 20000), 1) << "no frame";
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    ASSERT_GT(n, 0);
    seen.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  pty.Write("x");  // a key, so a frame is written into the closed pipe
  int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  termios after{};
  ASSERT_EQ(tcgetattr(pty.master(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

TEST(ProgramInATerminal, ACrashGivesTheTerminalBack) {
  struct Crash {
    const char* key;
    int sig;
  } crashes[] = {{"!", SIGABRT}, {"s", SIGSEGV}};
  for (const Crash& c : crashes) {
    SCOPED_TRACE(strsignal(c.sig));
    Pty pty;
    Child child(pty);
    ASSERT_TRUE(pty.WaitFor("size:80x24"));
    pty.Write(c.key);
    int status = child.Wait();
    bool killed = WIFSIGNALED(status) && WTERMSIG(status) == c.sig;
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's own handler, which ours hands the fault on to, exits instead.
    killed = killed || (c.sig == SIGSEGV && WIFEXITED(status) && WEXITSTATUS(status) != 0);
#endif
    EXPECT_TRUE(killed) << "status " << status;
    EXPECT_TRUE(pty.WaitFor(signalRestore()));
  }
}

TEST(ProgramInATerminal, KernelResizeStopAndContinue) {
  Pty pty;
  Child child(pty);
  ASSERT_TRUE(pty.WaitFor("size:80x24"));

  pty.Resize(120, 40);  // the kernel signals the terminal's foreground group
  ASSERT_TRUE(pty.WaitFor("size:120x40"));

  // A stop request gives the terminal back first. (This test's process group
  // is orphaned, so the kernel then discards the stop and the program takes
  // the terminal again at once: the same path as after a continue.)
  std::size_t mark = pty.Output().size();
  ::kill(child.pid(), SIGTSTP);
  std::string restore = RestoreSequence({true, true, true});
  ASSERT_TRUE(pty.WaitFor(restore, mark));
  mark = pty.Output().find(restore, mark) + restore.size();
  ASSERT_TRUE(pty.WaitFor(EnterSequence({true, true, true}), mark));
  ASSERT_TRUE(pty.WaitFor("\x1b[2J", mark));

  // A stop it cannot see: on continuing it sets its modes again and repaints.
  ::kill(child.pid(), SIGSTOP);
  ASSERT_TRUE(WIFSTOPPED(child.Wait(WUNTRACED)));
  mark = pty.Output().size();
  ::kill(child.pid(), SIGCONT);
  ASSERT_TRUE(pty.WaitFor(EnterSequence({true, true, true}), mark));
  ASSERT_TRUE(pty.WaitFor("\x1b[2J", mark));

  pty.Write("q");
  int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty.WaitFor(restore, mark));
}

// ctrl+z in raw mode is a byte, not a signal: the runtime stops itself the
// way SIGTSTP would, and the program never sees the key. A size changed while
// stopped is measured again on the way back.
TEST(ProgramInATerminal, CtrlZSuspendsAndTheWayBackRedrawsAtTheNewSize) {
  Pty pty;
  Child child(pty);
  ASSERT_TRUE(pty.WaitFor("size:80x24"));

  std::size_t mark = pty.Output().size();
  pty.Write("a\x1a");
  const std::string restore = RestoreSequence({true, true, true});
  ASSERT_TRUE(pty.WaitFor(restore, mark));
  mark = pty.Output().find(restore, mark) + restore.size();
  // Orphaned here, so the stop is discarded and the terminal taken again.
  ASSERT_TRUE(pty.WaitFor(EnterSequence({true, true, true}), mark));
  ASSERT_TRUE(pty.WaitFor("\x1b[2J", mark));

  ::kill(child.pid(), SIGSTOP);
  ASSERT_TRUE(WIFSTOPPED(child.Wait(WUNTRACED)));
  pty.Resize(100, 30);
  mark = pty.Output().size();
  ::kill(child.pid(), SIGCONT);
  ASSERT_TRUE(pty.WaitFor("size:100x30", mark));

  pty.Write("q");
  ASSERT_TRUE(WIFEXITED(child.Wait()));
  EXPECT_NE(pty.Output().find("key:a"), std::string::npos);
  EXPECT_EQ(pty.Output().find("key:ctrl+z"), std::string::npos);
}

}  // namespace
}  // namespace vesk::term
