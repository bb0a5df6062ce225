#pragma once
// Taking the terminal for a full-screen program, and always giving it back:
// raw mode, the alternate screen and the reporting modes go on at start, and
// come off on a normal end, on an error, on a terminating signal and on a
// crash. One terminal can be taken at a time in a process.

#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "term/input.hpp"

namespace vesk::term {

struct TerminalModes {
  bool altScreen = true;
  bool mouseCellMotion =
      false;  // button presses, releases and drags (1002), SGR coordinates (1006)
  bool bracketedPaste = true;
};

// The bytes that switch the modes on, and the ones that give the terminal back.
std::string EnterSequence(const TerminalModes& modes);
std::string RestoreSequence(const TerminalModes& modes);

// Every catchable signal whose default action ends the process without a
// fault: the terminal is given back on each before it takes its course.
const std::vector<int>& EndingSignals();

// Blocks, in the calling thread, the signals a RawTerminal handles, so they
// reach the thread that owns the terminal. For helper threads: a SIGPIPE or
// SIGXFSZ their own writes cause then fails the write instead of the process.
void BlockEndingSignals();

// Writes every byte: through EINTR, short writes and a non-blocking descriptor.
Error WriteAll(int fd, std::string_view bytes);

// The size of the terminal on fd; zero when it cannot be told.
WindowSizeMsg TerminalSize(int fd);

class RawTerminal {
 public:
  struct SignalEvents {
    bool resized = false;     // SIGWINCH
    bool stopped = false;     // SIGTSTP: Suspend
    bool resumed = false;     // SIGCONT: the modes must be set again
    bool terminated = false;  // a terminating signal was caught and the process lives on
  };

  RawTerminal() = default;
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // Takes the terminal. A descriptor below 0 means standard input / output
  // when that is a terminal, else the controlling terminal (/dev/tty).
  // With handleSignals, resizes and stops are reported through signalFd(),
  // and terminating and fatal signals give the terminal back before they
  // take their course.
  Error Start(int inputFd, int outputFd, const TerminalModes& modes, bool handleSignals);
  // Sets raw mode and the modes again (after the process was stopped).
  Error Resume();
  // Gives the terminal back, stops the process as SIGTSTP would, and takes
  // the terminal again once it continues. On the loop's thread only.
  Error Suspend();
  // Gives the terminal back; safe to call more than once.
  Error Restore();

  Error Write(std::string_view bytes) const { return WriteAll(out_, bytes); }
  WindowSizeMsg Size() const { return TerminalSize(out_); }
  int inputFd() const { return in_; }
  // Readable when SignalEvents are waiting; -1 without signal handling.
  int signalFd() const { return signalRead_; }
  SignalEvents TakeSignalEvents();

 private:
  int in_ = -1;
  int out_ = -1;
  bool ownIn_ = false;
  bool ownOut_ = false;
  bool started_ = false;
  bool signals_ = false;
  int signalRead_ = -1;
  TerminalModes modes_;
  termios saved_{};
  termios raw_{};
};

}  // namespace vesk::term
