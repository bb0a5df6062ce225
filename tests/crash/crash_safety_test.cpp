// The real binary killed with SIGKILL at random moments while it writes the
// settings file, makes the start-up backup and seeds a first run: whatever the
// moment, the files left behind are whole, and the next clean run leaves no
// temporary file. Seeded, so a failure can be replayed (VESK_CRASH_SEED).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash/support.hpp"
#include "db/settings_toml.hpp"

namespace {

using vesk::crashtest::queryText;
using vesk::crashtest::slurp;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 30;

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("VESK_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "VESK_BINARY is set by CTest";
    binary_ = binary;
    char tmpl[] = "/tmp/vesk-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    unsigned seed = 20261215;
    if (const char* s = std::getenv("VESK_CRASH_SEED")) seed = static_cast<unsigned>(std::atoi(s));
    rng_.seed(seed);
    RecordProperty("seed", static_cast<int>(seed));
  }
  void TearDown() override {
    if (!home_.empty()) fs::remove_all(home_);
  }

  std::string dir() const { return home_ + "/.config/vesk"; }
  std::string file(const std::string& name) const { return dir() + "/" + name; }

  // Starts the binary in a session of its own, without a terminal: the
  // dashboard path runs up to taking the terminal, then fails.
  pid_t spawn(std::vector<std::string> args) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=UTC",
                                    "HOME=" + home_};
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> argv{binary_.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      ::execve(binary_.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }

  // Runs to the end; returns how long it took.
  Clock::duration run(std::vector<std::string> args, int wantStatus) {
    auto start = Clock::now();
    pid_t pid = spawn(std::move(args));
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == wantStatus) << "status " << status;
    return Clock::now() - start;
  }

  // Kills a run at a random moment within about its usual length.
  void killSomewhereIn(std::vector<std::string> args, Clock::duration usual) {
    auto span = std::chrono::duration_cast<std::chrono::microseconds>(usual).count();
    std::uniform_int_distribution<long> delay(0, span + span / 5);
    long after = delay(rng_);
    pid_t pid = spawn(std::move(args));
    std::this_thread::sleep_for(std::chrono::microseconds(after));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  void writeSettings(const std::string& extra) {
    fs::create_directories(dir());
    std::ofstream(file("settings.toml"))
        << extra
        << "[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\nforecast_url = "
           "'http://127.0.0.1:1'\n";
  }

  void expectSettingsParse(const std::string& path) {
    ASSERT_TRUE(fs::exists(path)) << path;
    auto parsed = vesk::db::decodeSettingsTOML(slurp(path), path);
    EXPECT_TRUE(parsed.has_value()) << parsed.error().message();
  }

  void expectNoTemporaries() {
    for (const auto& entry : fs::directory_iterator(dir())) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
  }

  std::string binary_;
  std::string home_;
  std::mt19937 rng_;
};

TEST_F(CrashSafety, KilledSettingsWritesLeaveAParsableFileAndNoLitter) {
  writeSettings("");
  run({"-json"}, 0);
  Clock::duration usual = run({"-transparent"}, 1);  // no terminal: runtime error after the write
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    killSomewhereIn({"-transparent"}, usual);
    expectSettingsParse(file("settings.toml"));
    EXPECT_EQ(queryText(file("data.db"), "PRAGMA integrity_check"), "ok");
    run({"-json"}, 0);
    expectNoTemporaries();
    if (HasFailure()) return;
  }
}

TEST_F(CrashSafety, KilledStartupBackupsKeepThePreviousPairWholeAndLeaveNoLitter) {
  writeSettings("auto_backup = true\n");
  run({"-json"}, 0);
  // A few megabytes of history, so the copy takes a while.
  std::string fill =
      "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO care_log (plant_id, event_type, message, created_at) "
      "SELECT 1, 'note', printf('%.*c', 1000, 'x'), '2026-01-01T00:00:00Z' FROM n; COMMIT;";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file("data.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string rows = queryText(file("data.db"), "SELECT COUNT(*) FROM care_log");
  Clock::duration usual = run({}, 1);  // backup, then no terminal for the dashboard
  ASSERT_EQ(queryText(file("data.db.bak"), "SELECT COUNT(*) FROM care_log"), rows);

  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    killSomewhereIn({}, usual);
    EXPECT_EQ(queryText(file("data.db"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryText(file("data.db.bak"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(queryText(file("data.db.bak"), "SELECT COUNT(*) FROM care_log"), rows);
    expectSettingsParse(file("settings.toml.bak"));
    run({"-json"}, 0);
    expectNoTemporaries();
    if (HasFailure()) return;
  }
}

TEST_F(CrashSafety, KilledFirstRunsLeaveTheSampleGardenWholeOrAbsent) {
  writeSettings("");
  Clock::duration usual = run({"-json"}, 0);
  for (int i = 0; i < kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    for (const char* name : {"data.db", "data.db-wal", "data.db-shm"}) fs::remove(file(name));
    killSomewhereIn({"-json"}, usual);
    if (fs::exists(file("data.db"))) {
      EXPECT_EQ(queryText(file("data.db"), "PRAGMA integrity_check"), "ok");
      std::string plants = queryText(file("data.db"), "SELECT COUNT(*) FROM plants");
      std::string log = queryText(file("data.db"), "SELECT COUNT(*) FROM care_log");
      // A table not made yet is as absent as an empty one.
      bool absent = (plants == "0" || plants.rfind("prepare:", 0) == 0) &&
                    (log == "0" || log.rfind("prepare:", 0) == 0);
      EXPECT_TRUE(absent || (plants == "9" && log == "10"))
          << plants << " plants, " << log << " entries";
    }
    run({"-json"}, 0);
    EXPECT_EQ(queryText(file("data.db"), "SELECT COUNT(*) FROM plants"), "9");
    expectNoTemporaries();
    if (HasFailure()) return;
  }
}

}  // namespace
