/*
 * Runs WriteAll against real pipes, once with a slow path full of obstacles and once with nobody
 * left to read. In the first test a reader thread drains the pipe while a writer thread fills it,
 * and the main thread keeps signalling the writer until it reports that it is done. Both tests
 * change signal handling for the whole process and put the previous handling back at their end.
 */
#include "term/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace vesk::term {
namespace {

// A pipe holds far less than we write, so the writer meets short writes,
// EAGAIN (non-blocking) or EINTR (a signal without SA_RESTART) on the way.
TEST(WriteAll, SurvivesShortWritesFullBuffersAndInterruptions) {
  struct sigaction quiet {
  }, old{};
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &quiet, &old), 0);

  std::string data;
  for (int i = 0; data.size() < (1u << 20); ++i) data += std::to_string(i) + ',';

  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    if (nonBlocking) fcntl(fds[1], F_SETFL, O_NONBLOCK);

    std::string got;
    std::thread reader([&] {
      char buf[1000];
      ssize_t n;
      while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    });
    std::atomic<bool> done{false};
    Error err;
    std::thread writer([&] {
      err = WriteAll(fds[1], data);
      done = true;
    });
    pthread_t target = writer.native_handle();
    // The writer is joined only after this loop, so its handle stays valid for pthread_kill.
    while (!done) {
      pthread_kill(target, SIGUSR1);
      std::this_thread::yield();
    }
    writer.join();
    // Gives the reader its end of file; without it reader.join() would wait forever.
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_FALSE(err) << err.message();
    EXPECT_TRUE(got == data);
  }
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(WriteAll, ReportsAClosedTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // With SIGPIPE ignored, the write fails with EPIPE instead of killing the test process.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  Error err = WriteAll(fds[1], "hello");
  sigaction(SIGPIPE, &old, nullptr);
  close(fds[1]);
  EXPECT_TRUE(err);
  EXPECT_NE(err.message().find("write terminal"), std::string::npos);
}

}  // namespace
}  // namespace vesk::term
