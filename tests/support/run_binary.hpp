#pragma once
// The built program run as a child the way the tests that drive it need:
// only the environment given, standard input from a file, standard output
// and errors captured through files beside the test (no reader has to keep
// up with a pipe while it runs).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::testing {

struct Outcome {
  int status = -1;  // the exit status, or minus the signal that ended it
  std::string out, err;
};

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// inChild runs in the child after its output is redirected and before the
// program starts (a session of its own, another folder, another user); it
// may _exit. The capture files are scratch/.out and scratch/.err.
inline Outcome runBinary(std::string binary, std::vector<std::string> args,
                         std::vector<std::string> env, const std::filesystem::path& scratch,
                         const std::string& input = "/dev/null",
                         const std::function<void()>& inChild = {}) {
  const std::filesystem::path outPath = scratch / ".out", errPath = scratch / ".err";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // a run that hangs fails its test instead of the whole suite
    int in = ::open(input.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (inChild) inChild();
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ::execve(binary.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  Outcome r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

}  // namespace vesk::testing
