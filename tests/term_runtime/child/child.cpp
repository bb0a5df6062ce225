// The logging model on the terminal this process was started in, for the
// tests that need a process of its own: a controlling terminal, signals from
// the kernel and from kill. The tests exec it rather than run the model in a
// fork of themselves, whose copied heap locks may be held by threads that
// did not come along.
//
// Usage: term_runtime_child [output fd]

#include <cstdlib>

#include "support.hpp"

int main(int argc, char** argv) {
  using namespace vesk::term;
  int outputFd = argc > 1 ? std::atoi(argv[1]) : -1;
  Program<testing::LogModel, testing::Msg> program(testing::LogModel{},
                                                   {.mouseCellMotion = true, .outputFd = outputFd});
  return program.Run() ? 1 : 0;
}
