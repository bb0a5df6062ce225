/*
 * Isolates each test from the user's environment and lets it prepare or inspect files without
 * going through the Store. The base fixture saves the variables it changes, and its TearDown
 * restores them before deleting the directory. The derived fixture adds a Store that exists only
 * once a test calls open(). A fixture that overrides SetUp or TearDown has to call the base
 * version, or the directory is missing or the environment stays changed.
 */
#pragma once
// A private data directory per test (also HOME, with the XDG variables
// cleared, so nothing can reach the real one) and small file helpers.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/store.hpp"

namespace vesk::testing {

// The environment belongs to the whole process, so two of these tests cannot run at once in
// threads of one process. Separate processes do not collide, since each test gets a directory name
// of its own.
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/vesk-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    const char* home = std::getenv("HOME");
    // Copied before the setenv below, which may invalidate the pointer that getenv returned.
    if (home != nullptr) savedHome_ = home;
    hadHome_ = home != nullptr;
    ::setenv("HOME", root_.c_str(), 1);
    // The caller's XDG_CONFIG_HOME would move the default paths out of HOME.
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      // Splits at the first '=', so a value may contain more of them: XDG_A=b=c is saved as XDG_A
      // and b=c.
      if (entry.starts_with("XDG_") && entry.find('=') != std::string_view::npos)
        savedXDG_.emplace_back(entry.substr(0, entry.find('=')), entry.substr(entry.find('=') + 1));
    }
    // Unset only after the walk, because unsetenv changes the environ array that the loop above
    // steps through.
    for (const auto& [name, value] : savedXDG_) ::unsetenv(name.c_str());
  }
  void TearDown() override {
    if (hadHome_) {
      ::setenv("HOME", savedHome_.c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    for (const auto& [name, value] : savedXDG_) ::setenv(name.c_str(), value.c_str(), 1);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string path(const std::string& name) const { return root_ + "/" + name; }

  // A missing file reads as an empty string, just like an empty one, so two absent files compare
  // equal. Check exists() where the difference matters.
  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void writeFile(const std::string& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Follows symbolic links, so a link whose target is missing counts as absent.
  static bool exists(const std::string& p) { return std::filesystem::exists(p); }

  // Runs SQL on a database file outside the Store, as an older version would have.
  static void execSQL(const std::string& dbFile, const std::string& sql) {
    sqlite3* db = nullptr;
    // Creates the file when there is none, which lets a test lay down an old database before the
    // Store first opens it.
    ASSERT_EQ(sqlite3_open(dbFile.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    // Copied because the next line frees SQLite's own buffer.
    std::string text = msg != nullptr ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    // Checked after the close, since a failed ASSERT returns at once and would leave the
    // connection open.
    ASSERT_EQ(rc, SQLITE_OK) << text;
  }
  static long long queryInt(const std::string& dbFile, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays -1 when the open, the statement or the first row fails, a value that no COUNT(*)
    // gives.
    long long out = -1;
    // Read-only mode does not create a missing file, so an absent backup gives -1 and leaves
    // nothing behind.
    if (sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(stmt) == SQLITE_ROW) {
        out = sqlite3_column_int64(stmt, 0);
      }
      // Has to come before the close, which refuses while a statement is open; on a null statement
      // it does nothing.
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
  }

  std::string root_;

 private:
  std::string savedHome_;
  // Tells an unset HOME from an empty one, so TearDown can restore either.
  bool hadHome_ = false;
  std::vector<std::pair<std::string, std::string>> savedXDG_;
};

// The data directory with a Store opened on it on demand, closed before the
// directory goes.
class StoreDirTest : public DataDirTest {
 protected:
  void TearDown() override {
    store_.reset();
    DataDirTest::TearDown();
  }
  // The store on dir/data.db (the data directory when dir is empty), with
  // the disposable files the program names.
  db::Store& open(const std::string& dir = "") {
    const std::string dbDir = dir.empty() ? root_ : dir;
    std::filesystem::create_directories(dbDir);
    auto opened = db::Store::Open(dbDir + "/data.db", {}, {"weather-cache.json", "notified.json"});
    EXPECT_TRUE(opened.has_value()) << opened.error().message();
    // The new store is already open when this assignment closes the previous one, and references
    // from earlier open() calls end here. Reset store_ first when the old store must be closed
    // before the new one opens.
    store_ = std::move(*opened);
    return *store_;
  }
  std::string settingsPath() const { return path("settings.toml"); }

  std::unique_ptr<db::Store> store_;
};

// The file a fresh installation gets, spelled out independently of the writer.
inline const std::string kDefaultSettingsFile =
    "# Vesk settings file\n"
    "# You can edit this file manually while the app is not running.\n"
    "#\n"
    "# language: \"ru\" or \"en\"\n"
    "# auto_backup: true/false\n"
    "# transparent_mode: true/false\n"
    "# fast_boot: true/false\n"
    "# default_interval_days: 1–365 (new plant default watering cycle)\n"
    "# weather_refresh_minutes: 1–1440 (minutes between weather API requests)\n"
    "# weather_precip_applied_day: YYYY-MM-DD (optional)\n"
    "#\n"
    "# [model] — watering model coefficients (optional; defaults match built-in constants)\n"
    "# fallback_temp_c: 1.0–40.0 (°C when live weather is unavailable)\n"
    "# water_soon_percent / postpone_boost_percent / postpone_suggest_after\n"
    "# [model.season] winter/spring/summer/autumn\n"
    "# [model.rain] light_mm / heavy_mm / base_shift_hours\n"
    "# [model.temp] cool_threshold_c / cool_factor / hot_threshold_c / hot_slope\n"
    "#\n"
    "# [weather_city]\n"
    "# name/admin1/country/timezone are strings\n"
    "# latitude/longitude are decimal numbers\n"
    "\n"
    "language = 'ru'\n"
    "auto_backup = false\n"
    "transparent_mode = false\n"
    "fast_boot = false\n"
    "default_interval_days = 7\n"
    "fallback_temp_c = 0.0\n"
    "weather_refresh_minutes = 10\n"
    "weather_precip_applied_day = ''\n"
    "\n"
    "[model]\n"
    "fallback_temp_c = 22.0\n"
    "water_soon_percent = 20.0\n"
    "postpone_boost_percent = 15.0\n"
    "postpone_suggest_after = 2\n"
    "\n"
    "[model.season]\n"
    "winter = 0.5\n"
    "spring = 1.0\n"
    "summer = 1.5\n"
    "autumn = 0.75\n"
    "\n"
    "[model.rain]\n"
    "light_mm = 1.0\n"
    "heavy_mm = 10.0\n"
    "base_shift_hours = 24.0\n"
    "\n"
    "[model.temp]\n"
    "cool_threshold_c = 20.0\n"
    "cool_factor = 0.8\n"
    "hot_threshold_c = 27.0\n"
    "hot_slope = 0.05\n"
    "\n"
    "[weather_city]\n"
    "name = 'Moscow'\n"
    "admin1 = 'Moscow'\n"
    "country = 'Russia'\n"
    "latitude = 55.7558\n"
    "longitude = 37.6173\n"
    "timezone = 'Europe/Moscow'\n";

}  // namespace vesk::testing
