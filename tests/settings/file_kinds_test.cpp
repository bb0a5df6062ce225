// Files that are not what they seem, and writes that are cut short: the
// settings and backups only ever read and replace regular files, never block
// on a FIFO, and what a killed writer leaves is cleaned up by the next run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/store.hpp"
#include "files/files.hpp"
#include "fixtures.hpp"

namespace vesk::db {

// The file helpers the store writes its files through.
using namespace ::vesk::files;  // NOLINT(google-build-using-namespace)
namespace {

namespace fs = std::filesystem;

class FileKindsTest : public vesk::testing::StoreDirTest {
 public:
  void makeFifo(const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }

 protected:
  std::vector<std::string> names(const std::string& dir) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Each case puts something at settings.toml that must be neither read nor
// replaced, and says what must still be there afterwards.
struct Oddity {
  const char* name;
  std::function<void(FileKindsTest&, const std::string& dir)> make;
  std::function<bool(const std::string& dir)> intact;
};

bool isFifo(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST_F(FileKindsTest, SettersRefuseAnythingButARegularFileAndWriteNothing) {
  const std::vector<Oddity> cases = {
      {"a FIFO",
       [](FileKindsTest& t, const std::string& dir) { t.makeFifo(dir + "/settings.toml"); },
       [](const std::string& dir) { return isFifo(dir + "/settings.toml"); }},
      {"a link to a FIFO",
       [](FileKindsTest& t, const std::string& dir) {
         t.makeFifo(dir + "/pipe");
         fs::create_symlink("pipe", dir + "/settings.toml");
       },
       [](const std::string& dir) {
         return isFifo(dir + "/pipe") && fs::is_symlink(dir + "/settings.toml");
       }},
      {"a link to a directory",
       [](FileKindsTest&, const std::string& dir) {
         fs::create_directory(dir + "/sub");
         fs::create_directory_symlink("sub", dir + "/settings.toml");
       },
       [](const std::string& dir) {
         return fs::is_directory(dir + "/sub") && fs::is_empty(dir + "/sub");
       }},
      {"a link to nothing",
       [](FileKindsTest&, const std::string& dir) {
         fs::create_symlink("elsewhere.toml", dir + "/settings.toml");
       },
       [](const std::string& dir) { return !fs::exists(dir + "/elsewhere.toml"); }},
      {"a directory",
       [](FileKindsTest&, const std::string& dir) { fs::create_directory(dir + "/settings.toml"); },
       [](const std::string& dir) { return fs::is_empty(dir + "/settings.toml"); }},
  };
  for (const Oddity& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = path(std::string("case-") + std::to_string(&c - cases.data()));
    fs::create_directories(dir);
    c.make(*this, dir);
    auto opened = Store::Open(dir + "/data.db");
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    std::vector<std::string> before = names(dir);

    Error err = (*opened)->SetFastBoot(true);
    ASSERT_TRUE(err);
    EXPECT_NE(err.message().find("settings.toml"), std::string::npos) << err.message();
    EXPECT_TRUE(c.intact(dir));
    EXPECT_EQ(names(dir), before);  // no temporary, no copy set aside
  }
}

TEST_F(FileKindsTest, ReadersRefuseDevicesFifosAndHugeFilesWithoutBlocking) {
  Store& store = open();
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* want;
  } cases[] = {
      {"a FIFO", [&] { makeFifo(settingsPath()); }, "not a regular file"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", settingsPath()); },
       "not a regular file"},
      {"two mebibytes of comments", [&] { writeFile(settingsPath(), std::string(2 << 20, '#')); },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(settingsPath());
    c.make();
    auto reading = std::async(std::launch::async, [&] { return store.LoadSettings(); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the read blocks";
      ::close(::open(settingsPath().c_str(), O_WRONLY));  // lets it go
    }
    SettingsRead loaded = reading.get();
    ASSERT_TRUE(loaded.warning);
    EXPECT_NE(loaded.warning.message().find(c.want), std::string::npos) << loaded.warning.message();
    EXPECT_NE(loaded.warning.message().find("settings.toml"), std::string::npos)
        << loaded.warning.message();
    EXPECT_FALSE(store.GetAutoBackup().has_value());
  }
}

// A temporary that nobody holds is a killed writer's; one under a lock
// belongs to a live writer and stays, as does an old-style name of a live
// process.
TEST_F(FileKindsTest, NextOpenRemovesWhatKilledWritersLeftButNotWhatLiveOnesHold) {
  open();
  store_.reset();
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);

  const std::string stale[] = {"settings.toml.tmp",
                               "data.db.bak.tmp",
                               "settings.toml.bak.tmp",
                               "weather-cache.json.tmp",
                               "notified.json.tmp",
                               "data.db.bak.tmp-" + std::to_string(gone) + "-0",
                               "settings.toml.tmp-" + std::to_string(gone) + "-3"};
  for (const auto& name : stale) writeFile(path(name), std::string(4096, 'x'));
  const std::string live = "data.db.bak.tmp-" + std::to_string(::getpid()) + "-0";
  writeFile(path(live), "x");
  writeFile(path("settings.toml.broken.tmp"), "held");
  int held = ::open(path("settings.toml.broken.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  writeFile(path("settings.toml.broken.tmp-journal"), "held too");

  open();
  for (const auto& name : stale) EXPECT_FALSE(exists(path(name))) << name;
  EXPECT_TRUE(exists(path(live)));
  EXPECT_TRUE(exists(path("settings.toml.broken.tmp")));
  EXPECT_TRUE(exists(path("settings.toml.broken.tmp-journal")));
  ::close(held);

  // A journal whose temporary is gone is a leftover too.
  store_.reset();
  writeFile(path("settings.toml.tmp-journal"), "lone");
  open();
  EXPECT_FALSE(exists(path("settings.toml.tmp-journal")));
}

// A writer waits while another holds the temporary name, then writes whole;
// many writers at once never mix their files, and readers only ever see
// one whole version.
TEST_F(FileKindsTest, ConcurrentWritersWaitForEachOtherAndNeverMix) {
  const std::string target = path("shared.toml");
  writeFile(target, std::string(100000, '0'));

  int holder = ::open(temporaryPathFor(target).c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  auto waiting = std::async(std::launch::async, [&] { return replaceFile(target, "late"); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  ::unlink(temporaryPathFor(target).c_str());
  ::close(holder);
  EXPECT_FALSE(waiting.get());
  EXPECT_EQ(readFile(target), "late");

  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (char c : {'a', 'b', 'c', 'd'}) {
    writers.emplace_back([&, c] {
      const std::string text(200000 + (c - 'a') * 1000, c);
      for (int i = 0; i < 15; ++i) EXPECT_FALSE(replaceFile(target, text));
    });
  }
  std::thread reader([&] {
    while (!done) {
      Result<std::string> seen = readWholeFile(target);
      ASSERT_TRUE(seen.has_value()) << seen.error().message();
      const std::string& s = *seen;
      ASSERT_FALSE(s.empty());
      char c = s[0];
      if (c == 'l') {
        EXPECT_EQ(s, "late");
        continue;
      }
      EXPECT_EQ(s.size(), 200000u + (c - 'a') * 1000u);
      EXPECT_EQ(s.find_first_not_of(c), std::string::npos);
    }
  });
  for (auto& w : writers) w.join();
  done = true;
  reader.join();
  EXPECT_EQ(names(root_), (std::vector<std::string>{"shared.toml"}));
}

}  // namespace
}  // namespace vesk::db
