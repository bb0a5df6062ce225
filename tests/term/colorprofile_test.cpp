/*
 * Checks how the colour depth for an output is chosen, at three levels. The pure rules are fed
 * made-up environments, the platform lookup is run against a pseudo-terminal and a pipe under
 * changed environment variables, and the replaceable detector is swapped and put back. The
 * environment and the detector are shared by the whole process, so each test that changes one
 * restores it before the next can see it.
 */
#include "term/colorprofile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk::term {
namespace {

struct EnvCase {
  const char* name;
  // Filled by position in the table below: whether the output is a terminal, TERM, COLORTERM, and
  // whether NO_COLOR applies.
  ProfileEnvironment env;
  ColorProfile want;
};

// The refusals come first: no terminal, a dumb one or NO_COLOR each beat "truecolor". COLORTERM is
// then asked before TERM, and a terminal that names nothing still gets the basic colours.
TEST(ColorProfileTest, RulesFollowTheEnvironmentInOrder) {
  const EnvCase cases[] = {
      {"not a terminal", {false, "xterm-256color", "truecolor", false}, ColorProfile::NoColor},
      {"dumb terminal", {true, "dumb", "truecolor", false}, ColorProfile::NoColor},
      {"NO_COLOR wins over truecolor",
       {true, "xterm-256color", "truecolor", true},
       ColorProfile::NoColor},
      {"COLORTERM truecolor", {true, "xterm", "truecolor", false}, ColorProfile::TrueColor},
      {"COLORTERM 24bit", {true, "xterm", "24bit", false}, ColorProfile::TrueColor},
      {"COLORTERM in capitals", {true, "", "TrueColor", false}, ColorProfile::TrueColor},
      {"256color TERM", {true, "xterm-256color", "", false}, ColorProfile::ANSI256},
      {"other COLORTERM value", {true, "screen-256color", "yes", false}, ColorProfile::ANSI256},
      {"plain xterm", {true, "xterm", "", false}, ColorProfile::ANSI},
      {"no TERM at all", {true, "", "", false}, ColorProfile::ANSI},
  };
  for (const EnvCase& c : cases) {
    EXPECT_EQ(ProfileFromEnvironment(c.env), c.want) << c.name;
  }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    const char* old = ::getenv(name);
    // The old value is copied before the change, since the pointer from getenv may not outlive it.
    // No value is recorded as nullopt, which keeps unset apart from empty.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // Undone newest first, because a variable may be set several times, as NO_COLOR is below; its
    // first saved value, the one from before the test, must be written last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A pseudo-terminal stands in for a real one, so isatty is true.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // A failure at any step leaves slave_ at -1, which the test checks through fd() before using
    // it.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name) slave_ = ::open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int fd() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(ColorProfileTest, PlatformReadsTheTerminalAndTheEnvironment) {
  PseudoTerminal pty;
  ASSERT_GE(pty.fd(), 0) << "no pseudo-terminal available";
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);

  ScopedEnv env;
  env.Set("NO_COLOR", nullptr);
  env.Set("TERM", "xterm-256color");
  env.Set("COLORTERM", "truecolor");
  EXPECT_EQ(PlatformColorProfile(pty.fd()), ColorProfile::TrueColor);
  // The same environment gives no colour on a pipe, so the answer depends on the descriptor too.
  EXPECT_EQ(PlatformColorProfile(pipeFds[1]), ColorProfile::NoColor);

  env.Set("COLORTERM", nullptr);
  EXPECT_EQ(PlatformColorProfile(pty.fd()), ColorProfile::ANSI256);

  // The convention counts NO_COLOR only with a value.
  env.Set("NO_COLOR", "");
  EXPECT_EQ(PlatformColorProfile(pty.fd()), ColorProfile::ANSI256);
  env.Set("NO_COLOR", "1");
  EXPECT_EQ(PlatformColorProfile(pty.fd()), ColorProfile::NoColor);

  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST(ColorProfileTest, DetectorCanBeReplacedAndRestored) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  int seen = -1;
  // The detector holds a reference to a local variable, so it must be removed before this test
  // returns.
  SetColorProfileDetector([&seen](int fd) {
    seen = fd;
    return ColorProfile::ANSI256;
  });
  EXPECT_EQ(DetectColorProfile(pipeFds[1]), ColorProfile::ANSI256);
  EXPECT_EQ(seen, pipeFds[1]);

  // An empty function brings back the built-in detection, which finds that a pipe is no terminal.
  SetColorProfileDetector({});
  EXPECT_EQ(DetectColorProfile(pipeFds[1]), ColorProfile::NoColor);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace vesk::term
