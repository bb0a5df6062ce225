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

#include "support/run_binary.hpp"

namespace vesk::reports::testing {

using vesk::testing::Outcome;
using vesk::testing::slurp;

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
             "'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\nforecast_url = "
             "'http://127.0.0.1:1'\n");
    return h;
  }
  static std::string dataDir(const std::string& home) { return home + "/.config/vesk"; }

  Outcome run(const std::string& home, std::vector<std::string> args,
              const std::string& input = "/dev/null") {
    return vesk::testing::runBinary(
        binary_, std::move(args),
        {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=Europe/Moscow", "HOME=" + home}, root_, input);
  }

  std::string binary_;
  std::string root_;
};

}  // namespace vesk::reports::testing
