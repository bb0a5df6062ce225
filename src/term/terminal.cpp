#include "term/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vesk::term {

namespace {

Error systemError(std::string_view what, int err) {
  return Error::New(std::string(what) + ": " + std::strerror(err));
}

// What a signal handler needs, kept where it can reach it without locks.
// Only async-signal-safe calls touch these from a handler.
std::atomic<bool> gTaken{false};   // a RawTerminal holds the terminal
std::atomic<bool> gActive{false};  // the terminal is in our modes now
std::atomic<int> gInFd{-1};
std::atomic<int> gOutFd{-1};
std::atomic<int> gPipeWrite{-1};
termios gSaved{};
char gRestore[256];
std::size_t gRestoreLength = 0;
struct sigaction gOld[NSIG];
bool gInstalled[NSIG];
// A crash from a stack overflow needs somewhere else to run its handler.
alignas(16) char gAltStack[64 * 1024];
stack_t gOldAltStack{};
bool gAltStackSet = false;

constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void writeFromHandler(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 1000) <= 0) return;
      continue;
    }
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void notify(char what) {
  int fd = gPipeWrite.load();
  if (fd >= 0) {
    [[maybe_unused]] ssize_t w = ::write(fd, &what, 1);  // a full pipe already wakes the loop
  }
}

// Gives the terminal back from inside a signal handler.
void restoreFromHandler() {
  if (!gActive.exchange(false)) return;
  writeFromHandler(gOutFd.load(), gRestore, gRestoreLength);
  ::tcsetattr(gInFd.load(), TCSAFLUSH, &gSaved);
}

void onWinch(int) {
  int saved = errno;
  notify('W');
  errno = saved;
}

void onCont(int) {
  int saved = errno;
  notify('C');
  errno = saved;
}

void onStop(int) {
  int saved = errno;
  notify('S');  // the loop gives the terminal back, then stops
  errno = saved;
}

void onTerminate(int sig, siginfo_t* info, void*) {
  int saved = errno;
  // The previous disposition first: should the terminal not take our bytes,
  // the same signal again ends the process instead of waiting on it.
  ::sigaction(sig, &gOld[sig], nullptr);
  // A terminal that is gone (the very cause of a SIGPIPE) must not cut the
  // restore short: the bytes fail quietly and the modes are still set back.
  struct sigaction ignore {
  }, pipe{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &pipe);
  restoreFromHandler();
  ::sigaction(SIGPIPE, &pipe, nullptr);
  bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
               info != nullptr && info->si_code > 0;
  // A hardware fault happens again on return and reaches the previous
  // disposition; anything else is raised again for it.
  if (!fault) ::raise(sig);
  notify('T');  // reached only when a previous handler let us live
  errno = saved;
}

void install(int sig, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  if (::sigaction(sig, &sa, &gOld[sig]) == 0) gInstalled[sig] = true;
}

void installTerminating(int sig) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  // A signal ignored when we started (nohup, a background job) stays ignored.
  if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_sigaction = onTerminate;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  if (::sigaction(sig, &sa, &gOld[sig]) == 0) gInstalled[sig] = true;
}

void installAll() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ours{};
    ours.ss_sp = gAltStack;
    ours.ss_size = sizeof gAltStack;
    if (::sigaltstack(&ours, &gOldAltStack) == 0) gAltStackSet = true;
  }
  install(SIGWINCH, onWinch);
  install(SIGCONT, onCont);
  install(SIGTSTP, onStop);
  for (int sig : EndingSignals()) installTerminating(sig);
  for (int sig : kFatal) installTerminating(sig);
}

void uninstallAll() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gInstalled[sig]) {
      ::sigaction(sig, &gOld[sig], nullptr);
      gInstalled[sig] = false;
    }
  }
  if (gAltStackSet) {
    ::sigaltstack(&gOldAltStack, nullptr);
    gAltStackSet = false;
  }
}

void makeRaw(termios& t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

}  // namespace

const std::vector<int>& EndingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> v = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                          SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
    v.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) v.push_back(sig);
    return v;
  }();
  return signals;
}

void BlockEndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) sigaddset(&set, sig);
  for (int sig : EndingSignals()) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::string EnterSequence(const TerminalModes& modes) {
  std::string s;
  if (modes.altScreen) s += "\x1b[?1049h";
  s += "\x1b[?25l";  // hidden cursor
  s += "\x1b[?7l";   // no autowrap: a line too long is cut, not wrapped into the next
  if (modes.mouseCellMotion) s += "\x1b[?1002h\x1b[?1006h";
  if (modes.bracketedPaste) s += "\x1b[?2004h";
  return s;
}

std::string RestoreSequence(const TerminalModes& modes) {
  std::string s = "\x1b[0m";
  if (modes.mouseCellMotion) s += "\x1b[?1006l\x1b[?1002l";
  if (modes.bracketedPaste) s += "\x1b[?2004l";
  s += "\x1b[?7h\x1b[?25h";
  if (modes.altScreen) s += "\x1b[?1049l";
  return s;
}

Error WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return systemError("write terminal", errno);
        continue;
      }
      return systemError("write terminal", errno);
    }
    if (w == 0) return Error::New("write terminal: nothing written");
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return {};
}

WindowSizeMsg TerminalSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

RawTerminal::~RawTerminal() { (void)Restore(); }  // a caller that cares restores first

Error RawTerminal::Start(int inputFd, int outputFd, const TerminalModes& modes,
                         bool handleSignals) {
  if (started_) return Error::New("terminal: already started");
  if (gTaken.exchange(true)) return Error::New("terminal: already taken by another program");
  started_ = true;
  modes_ = modes;

  auto fail = [&](Error err) {
    (void)Restore();  // undoes what was set up; the start's failure is the news
    return err;
  };
  auto openTty = [](int flags) { return ::open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC); };
  in_ = inputFd;
  if (in_ < 0) {
    if (::isatty(STDIN_FILENO)) {
      in_ = STDIN_FILENO;
    } else if ((in_ = openTty(O_RDWR)) < 0) {
      return fail(systemError("open terminal", errno));
    } else {
      ownIn_ = true;
    }
  }
  out_ = outputFd;
  if (out_ < 0) {
    if (::isatty(STDOUT_FILENO)) {
      out_ = STDOUT_FILENO;
    } else if (ownIn_) {
      out_ = in_;
    } else if ((out_ = openTty(O_WRONLY)) < 0) {
      return fail(systemError("open terminal", errno));
    } else {
      ownOut_ = true;
    }
  }
  if (!::isatty(in_)) return fail(Error::New("terminal: input is not a terminal"));
  if (::tcgetattr(in_, &saved_) != 0) return fail(systemError("terminal", errno));
  raw_ = saved_;
  makeRaw(raw_);

  std::string restore =
      "\x18\x1b[?2026l" + RestoreSequence(modes);  // CAN ends a half-written sequence
  gRestoreLength = std::min(restore.size(), sizeof gRestore);
  std::copy_n(restore.data(), gRestoreLength, gRestore);
  gSaved = saved_;
  gInFd = in_;
  gOutFd = out_;

  if (handleSignals) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return fail(systemError("terminal", errno));
    signalRead_ = fds[0];
    gPipeWrite = fds[1];
    signals_ = true;
    installAll();
  }
  if (::tcsetattr(in_, TCSANOW, &raw_) != 0) return fail(systemError("terminal raw mode", errno));
  gActive = true;
  if (Error err = Write(EnterSequence(modes))) return fail(err);
  return {};
}

Error RawTerminal::Resume() {
  if (!started_) return {};
  if (::tcsetattr(in_, TCSANOW, &raw_) != 0) return systemError("terminal raw mode", errno);
  gActive = true;
  return Write(EnterSequence(modes_));
}

Error RawTerminal::Suspend() {
  if (!started_) return {};
  Error err;
  if (gActive.exchange(false)) {
    err = Write(RestoreSequence(modes_));
    ::tcsetattr(in_, TCSAFLUSH, &saved_);
  }
  // Stop the way the user expects of a stop signal. The kernel discards it
  // in an orphaned process group; then we simply carry on.
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, &ours);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  Error resumed = Resume();
  return err ? err : resumed;
}

Error RawTerminal::Restore() {
  if (!started_) return {};
  Error err;
  if (gActive.exchange(false)) {
    err = Write(RestoreSequence(modes_));
    if (::tcsetattr(in_, TCSAFLUSH, &saved_) != 0 && !err)
      err = systemError("terminal restore", errno);
  }
  if (signals_) {
    uninstallAll();
    int w = gPipeWrite.exchange(-1);
    ::close(w);
    ::close(signalRead_);
    signalRead_ = -1;
    signals_ = false;
  }
  if (ownOut_ && out_ != in_) ::close(out_);
  if (ownIn_) ::close(in_);
  ownIn_ = ownOut_ = false;
  gInFd = -1;
  gOutFd = -1;
  started_ = false;
  gTaken = false;
  return err;
}

RawTerminal::SignalEvents RawTerminal::TakeSignalEvents() {
  SignalEvents ev;
  if (signalRead_ < 0) return ev;
  char buf[64];
  for (;;) {
    ssize_t n = ::read(signalRead_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 'W') ev.resized = true;
      if (buf[i] == 'C') ev.resumed = true;
      if (buf[i] == 'T') ev.terminated = true;
      if (buf[i] == 'S') ev.stopped = true;
    }
  }
  return ev;
}

}  // namespace vesk::term
