// An import killed at each of its writes to a file and at each rename, then
// vesk started again: the garden and its settings are both the old ones or
// both the new ones, never a mix, and the database is sound. The points come
// from a preloaded library that counts them (kill_at.c). CI tries every point
// of a small garden; bench/import_kill.sh runs the same over 10,000 plants
// (VESK_KILL_MATRIX_PLANTS, VESK_KILL_MATRIX_STEP).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "crash/support.hpp"
#include "db/settings.hpp"
#include "db/settings_toml.hpp"

namespace {

namespace fs = std::filesystem;
using vesk::crashtest::queryText;
using vesk::crashtest::slurp;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atol(v) : fallback;
}

// A garden document as -export writes one: `plants` plants named
// "<tag>-<n>", each with one care-log entry, and the garden's settings.
std::string gardenDocument(char tag, int plants, int interval, const std::string& city) {
  std::ostringstream out;
  out << "{\n  \"format\": \"vesk-garden\",\n  \"version\": 1,\n"
      << "  \"settings\": {\"default_interval_days\": " << interval
      << ", \"fallback_temp_c\": 20, \"weather_city\": {\"name\": \"" << city
      << "\", \"admin1\": \"\", \"country\": \"\", \"latitude\": 0, \"longitude\": 0, "
         "\"timezone\": \"UTC\"}},\n  \"plants\": [\n";
  for (int i = 1; i <= plants; ++i) {
    out << "    {\"id\": " << i << ", \"name\": \"" << tag << "-" << i
        << "\", \"location\": \"hall\", \"base_interval_days\": " << interval
        << ", \"is_outdoor\": false, \"water_level\": 50, \"consecutive_postpones\": 0, "
           "\"state\": \"normal\", \"next_action\": \"\", \"last_updated_at\": "
           "\"2026-12-01T10:00:00Z\", \"created_at\": \"2026-11-01T10:00:00Z\"}"
        << (i < plants ? ",\n" : "\n");
  }
  out << "  ],\n  \"care_log\": [\n";
  for (int i = 1; i <= plants; ++i) {
    out << "    {\"id\": " << i << ", \"plant_id\": " << i
        << ", \"event_type\": \"note\", \"message\": \"" << tag
        << "\", \"created_at\": \"2026-12-01T10:00:00Z\"}" << (i < plants ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
  return out.str();
}

class ImportKill : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("VESK_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "VESK_BINARY is set by CTest";
    binary_ = binary;
    char tmpl[] = "/tmp/vesk-import-kill-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Runs vesk with HOME=home and the extra variables; the raw wait status.
  int run(const fs::path& home, std::vector<std::string> args, std::vector<std::string> extra) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=UTC",
                                    "HOME=" + home.string()};
    env.insert(env.end(), extra.begin(), extra.end());
    pid_t pid = ::fork();
    if (pid == 0) {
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
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }

  std::string binary_;
  fs::path root_;
};

TEST_F(ImportKill, AKilledImportLeavesOneGardenWholeNeverAMix) {
  const int plants = static_cast<int>(envNumber("VESK_KILL_MATRIX_PLANTS", 40));
  const long step = std::max(1L, envNumber("VESK_KILL_MATRIX_STEP", 1));
  const std::string preload = "LD_PRELOAD=" VESK_KILL_AT_LIB;
  const fs::path oldDoc = root_ / "old.json";
  const fs::path newDoc = root_ / "new.json";
  std::ofstream(oldDoc) << gardenDocument('A', plants, 5, "Alpha");
  std::ofstream(newDoc) << gardenDocument('B', plants, 9, "Beta");

  // The old garden as a quit leaves it; every try starts from a copy.
  const fs::path start = root_ / "start";
  fs::create_directories(start / ".config" / "vesk");
  std::ofstream(start / ".config" / "vesk" / "settings.toml")
      << "language = 'en'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\n"
         "forecast_url = 'http://127.0.0.1:1'\n";
  const int imported = run(start, {"-import", oldDoc.string()}, {});
  ASSERT_TRUE(WIFEXITED(imported) && WEXITSTATUS(imported) == 0) << imported;

  const fs::path home = root_ / "home";
  auto fresh = [&] {
    fs::remove_all(home);
    fs::copy(start, home, fs::copy_options::recursive);
  };
  fresh();
  const fs::path countFile = root_ / "count";
  const int whole =
      run(home, {"-import", newDoc.string()}, {preload, "VESK_KILL_COUNT=" + countFile.string()});
  ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << whole;
  const long points = std::atol(slurp(countFile.string()).c_str());
  ASSERT_GT(points, 10);

  const fs::path dbFile = home / ".config" / "vesk" / "data.db";
  const fs::path settingsFile = home / ".config" / "vesk" / "settings.toml";
  int oldSeen = 0, newSeen = 0;
  for (long at = 1; at <= points; at += step) {
    SCOPED_TRACE("killed at point " + std::to_string(at) + " of " + std::to_string(points));
    fresh();
    const int killed =
        run(home, {"-import", newDoc.string()}, {preload, "VESK_KILL_AT=" + std::to_string(at)});
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    // The next start of any vesk.
    const int next = run(home, {"-json"}, {});
    ASSERT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << next;

    EXPECT_EQ(queryText(dbFile.string(), "PRAGMA integrity_check"), "ok");
    const std::string tags = queryText(
        dbFile, "SELECT group_concat(DISTINCT substr(name, 1, 1)) || ':' || COUNT(*) FROM plants");
    auto settings = vesk::db::decodeSettingsTOML(slurp(settingsFile.string()), "settings.toml");
    ASSERT_TRUE(settings.has_value()) << settings.error().message();
    const vesk::db::AppSettings values = vesk::db::settingsFromFile(*settings);
    const std::string garden =
        tags + " " + values.WeatherCity.Name + " " + std::to_string(values.DefaultIntervalDays) +
        " " + queryText(dbFile.string(), "SELECT group_concat(DISTINCT message) FROM care_log");
    const std::string n = std::to_string(plants);
    if (garden == "A:" + n + " Alpha 5 A") {
      ++oldSeen;
    } else {
      EXPECT_EQ(garden, "B:" + n + " Beta 9 B");
      ++newSeen;
    }
    EXPECT_EQ(queryText(dbFile.string(),
                        "SELECT COUNT(*) FROM sqlite_master WHERE name = 'pending_settings'"),
              "0");
    // The user's own settings came through either way.
    EXPECT_EQ(values.Language, vesk::model::Language::English);
  }
  std::cout << points << " points, every " << step << ": " << oldSeen << " left the old garden, "
            << newSeen << " the new one\n";
  // The points cover both sides of the commit.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

}  // namespace
