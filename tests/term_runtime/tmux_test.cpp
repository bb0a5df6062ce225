// The demo program in a real terminal (a tmux pane, on a private server): what
// the user types, clicks and pastes arrives, the screen shows the frames, and
// the terminal is whole again after quitting and after SIGTERM.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class Tmux : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VESK_TERM_DEMO
    GTEST_SKIP() << "demo not built";
#else
    demo_ = VESK_TERM_DEMO;
#endif
    if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux not installed";
    dir_ = fs::temp_directory_path() / ("vesk-term-tmux-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    socket_ = "vesk-term-" + std::to_string(::getpid());
    tmux_ = "env HOME=" + quote(dir_.string()) + " LANG=C.UTF-8 tmux -f /dev/null -L " + socket_;
    run(tmux_ + " new-session -d -x 80 -y 24 -s demo sh");
  }
  void TearDown() override {
    if (!socket_.empty()) run(tmux_ + " kill-server");
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void keys(const std::string& args) { run(tmux_ + " send-keys -t demo " + args); }
  std::string screen() { return run(tmux_ + " capture-pane -p -t demo"); }
  std::string modes() {
    return run(tmux_ +
               " display-message -p -t demo "
               "'alt=#{alternate_on} cursor=#{cursor_flag} "
               "mouse=#{mouse_any_flag}#{mouse_all_flag}#{mouse_button_flag}"
               "#{mouse_sgr_flag} wrap=#{wrap_flag}'");
  }
  // Polls the screen until it shows `text`; the deadline only guards a hang.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 400; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "screen never showed \"" << text << "\":\n" << screen();
    return false;
  }
  // Starts the demo from the shell, which afterwards prints its exit status
  // and the terminal settings.
  void startDemo() {
    std::string d = quote(dir_.string());
    fs::remove(dir_ / "status");
    // The status file is written last and whole, so once it is there the
    // settings after the run are too (the screen may still show an earlier run's).
    keys(quote("stty -g > " + d + "/before; " + demo_ + "; s=$?; stty -g > " + d +
               "/after; echo exit=$s; echo $s > " + d + "/status.tmp; mv " + d + "/status.tmp " +
               d + "/status") +
         " Enter");
    ASSERT_TRUE(waitFor("size 80x24"));
    EXPECT_NE(modes().find("alt=1 cursor=0 mouse=1011 wrap=0"), std::string::npos) << modes();
  }
  // The demo's exit status as the shell saw it; the deadline only guards a hang.
  int exitStatus() {
    for (int i = 0; i < 400; ++i) {
      std::ifstream f(dir_ / "status");
      int status = 0;
      if (f >> status) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the demo never ended:\n" << screen();
    return -1;
  }
  void expectTerminalWhole() {
    EXPECT_NE(modes().find("alt=0 cursor=1 mouse=0000 wrap=1"), std::string::npos) << modes();
    std::ifstream before(dir_ / "before"), after(dir_ / "after");
    std::string b, a;
    std::getline(before, b);
    std::getline(after, a);
    EXPECT_FALSE(b.empty());
    EXPECT_EQ(a, b) << "terminal settings differ after the run";
  }
  std::string pid() {
    std::string s = screen();
    auto at = s.find("pid ");
    return at == std::string::npos ? "" : s.substr(at + 4, s.find(' ', at + 4) - at - 4);
  }

  std::string demo_;
  fs::path dir_;
  std::string socket_;
  std::string tmux_;
};

TEST_F(Tmux, KeysMousePasteResizeAndTicksArriveAndQuitRestores) {
  startDemo();
  keys("x");
  EXPECT_TRUE(waitFor("key x"));
  keys("Escape");
  EXPECT_TRUE(waitFor("key esc"));
  keys("C-c");  // in raw mode a key, not a signal; the demo quits on it
  EXPECT_EQ(exitStatus(), 0);
  expectTerminalWhole();

  startDemo();
  keys("Up BTab");
  EXPECT_TRUE(waitFor("key shift+tab"));
  EXPECT_TRUE(waitFor("key up"));
  keys(
      "-H 1b 5b 3c 30 3b 35 3b 33 4d 1b 5b 3c 30 3b 35 3b 33 6d");  // left click at column 5, row 3
  EXPECT_TRUE(waitFor("mouse left press 4,2"));
  EXPECT_TRUE(waitFor("mouse left release 4,2"));
  keys("-H 1b 5b 3c 36 35 3b 31 30 3b 34 4d");  // wheel down
  EXPECT_TRUE(waitFor("mouse wheel down 9,3"));
  run(tmux_ + " set-buffer -b p " + quote("hello q"));
  run(tmux_ + " paste-buffer -p -b p -t demo");
  EXPECT_TRUE(waitFor("paste hello q"));
  run(tmux_ + " resize-window -t demo -x 100 -y 30");
  EXPECT_TRUE(waitFor("size 100x30"));
  keys("c");
  EXPECT_TRUE(waitFor("done 1"));
  EXPECT_TRUE(waitFor("ticks 2"));
  keys("q");
  EXPECT_EQ(exitStatus(), 0);
  expectTerminalWhole();
}

TEST_F(Tmux, SigtermRestoresTheTerminal) {
  startDemo();
  std::string p = pid();
  ASSERT_FALSE(p.empty());
  run("kill -TERM " + p);
  EXPECT_EQ(exitStatus(), 143);  // killed by SIGTERM, as the shell tells it
  expectTerminalWhole();
}

}  // namespace
