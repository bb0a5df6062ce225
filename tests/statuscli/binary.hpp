#pragma once
// The real binary, run as a user would: HOME in a temporary directory, the
// weather service a closed port on this machine, nothing else inherited.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::statuscli::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// What a shell command prints on standard output, and its exit status.
inline Outcome shell(const std::string& command) {
  Outcome r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("VESK_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "VESK_BINARY is set by CTest";
    binary_ = binary;
    char tmpl[] = "/tmp/vesk-garden-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // A home of its own under the test's directory, English, weather off.
  std::string home(const std::string& name, const std::string& language = "en") {
    std::string h = root_ + "/" + name;
    spit(h + "/.config/vesk/settings.toml",
         "language = '" + language +
             "'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\nforecast_url = 'http://127.0.0.1:1'\n");
    return h;
  }
  static std::string dataDir(const std::string& home) { return home + "/.config/vesk"; }

  Outcome run(const std::string& home, std::vector<std::string> args, const std::string& input = "/dev/null") {
    std::string outPath = root_ + "/.out", errPath = root_ + "/.err";
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=Europe/Moscow", "HOME=" + home};
    pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(60);  // a run that hangs fails its test instead of the whole suite
      int in = ::open(input.c_str(), O_RDONLY);
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv{binary_.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      ::execve(binary_.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    Outcome r;
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
  }

  std::string binary_;
  std::string root_;
};

}  // namespace vesk::statuscli::testing
