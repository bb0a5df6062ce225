// The real binary under the environments users give it: the base directory
// variables, no terminal, arguments typed like commands, and names full of
// controls. Every HOME is a temporary one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace {

namespace fs = std::filesystem;

using vesk::testing::Outcome;
using vesk::testing::slurp;

// Every file and folder under root, relative, sorted.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    out.push_back(fs::relative(it->path(), root).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Weather requests go to a closed port: a report fails at once and caches
// the failure, which shows where the cache lives.
constexpr const char* kLocalSettings =
    "language = 'en'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\n"
    "forecast_url = 'http://127.0.0.1:1'\n";

struct Invocation {
  std::vector<std::string> args;
  std::vector<std::string> env;  // besides PATH, LANG and TZ
  bool asNobody = false;
};

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("VESK_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "VESK_BINARY is set by CTest";
    binary_ = binary;
    char tmpl[] = "/tmp/vesk-env-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    home_ = root_ / "home";
    work_ = root_ / "work";
    fs::create_directories(home_);
    fs::create_directories(work_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The child has no controlling terminal (its own session) and /dev/null as
  // input, as under cron or a status bar; it starts in work_.
  Outcome run(const Invocation& spec) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=Europe/Moscow"};
    env.insert(env.end(), spec.env.begin(), spec.env.end());
    // A run that hangs (a FIFO read, a dashboard) is ended by the runner's alarm.
    return vesk::testing::runBinary(binary_, spec.args, std::move(env), root_, "/dev/null", [&] {
      ::setsid();
      if (::chdir(work_.c_str()) != 0) ::_exit(126);
      if (spec.asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
    });
  }

  std::string home() const { return "HOME=" + home_.string(); }

  std::string binary_;
  fs::path root_, home_, work_;
};

TEST_F(EnvironmentTest, BaseDirectoryVariablesPlaceTheDataAndTheCache) {
  const fs::path config = root_ / "xdg config", cache = root_ / "xdg-cache";
  struct Case {
    const char* name;
    std::vector<std::string> env;
    fs::path dataDir, cacheDir;
  } cases[] = {
      {"unset", {home()}, home_ / ".config/vesk", home_ / ".cache/vesk"},
      {"set",
       {home(), "XDG_CONFIG_HOME=" + config.string(), "XDG_CACHE_HOME=" + cache.string() + "/"},
       config / "vesk",
       cache / "vesk"},
      // Relative values would name another folder from every working
      // directory: ignored, like empty ones.
      {"relative",
       {home(), "XDG_CONFIG_HOME=rel/config", "XDG_CACHE_HOME=.cache"},
       home_ / ".config/vesk",
       home_ / ".cache/vesk"},
      {"empty",
       {home(), "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="},
       home_ / ".config/vesk",
       home_ / ".cache/vesk"},
      // With nowhere to put a cache of its own it stays beside the data.
      {"set without HOME",
       {"XDG_CONFIG_HOME=" + config.string()},
       config / "vesk",
       config / "vesk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_);
    fs::remove_all(config);
    fs::remove_all(cache);
    fs::create_directories(home_);
    fs::create_directories(c.dataDir);
    std::ofstream(c.dataDir / "settings.toml") << kLocalSettings;

    Outcome r = run({{"-summary"}, c.env});
    EXPECT_EQ(r.status, 0) << r.err;
    // English, so the settings file in that folder was the one read.
    EXPECT_EQ(r.out, "💧 vesk: 1 needs watering!\n");
    EXPECT_TRUE(fs::is_regular_file(c.dataDir / "data.db"));
    EXPECT_TRUE(fs::is_regular_file(c.cacheDir / "weather-cache.json"));
    if (c.cacheDir != c.dataDir) {
      EXPECT_FALSE(fs::exists(c.dataDir / "weather-cache.json"));
    }
    EXPECT_EQ(tree(work_), std::vector<std::string>{})
        << "nothing relative to the working directory";
    if (c.dataDir.string().starts_with(config.string())) {
      EXPECT_EQ(tree(home_), std::vector<std::string>{}) << "nothing under HOME";
    }
  }
}

// A garden kept where earlier versions kept it stays there, read and
// written in place, when no variable says otherwise.
TEST_F(EnvironmentTest, AnExistingGardenInDotConfigKeepsWorking) {
  const fs::path data = home_ / ".config/vesk";
  ASSERT_EQ(run({{"-json"}, {home()}}).status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "data.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE plants SET name = 'Old friend' WHERE id = 1", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Outcome r = run({{"-json"}, {home(), "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=relative"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"name\": \"Old friend\""), std::string::npos) << r.out;
}

TEST_F(EnvironmentTest, AnUnusableConfigHomeIsNamedAndNothingIsCreatedElsewhere) {
  const fs::path file = root_ / "a file", fifo = root_ / "a fifo", locked = root_ / "locked";
  std::ofstream(file) << "notes\n";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  // Root writes anywhere: the locked folder is tried as nobody, who needs
  // to reach the program and the folders on the way.
  const bool root = ::geteuid() == 0;
  if (root)
    fs::permissions(root_, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);

  struct Case {
    fs::path configHome;
    const char* reason;
  } cases[] = {
      {file, "not a directory"},
      {fifo, "not a directory"},
      {locked, "permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configHome.string());
    for (const char* report : {"-status", "-json"}) {
      Outcome r = run({{report},
                       {home(), "XDG_CONFIG_HOME=" + c.configHome.string()},
                       root && c.configHome == locked});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("database error: data folder " + c.configHome.string() + "/vesk: ", 0),
                0u)
          << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(tree(home_), std::vector<std::string>{}) << "no fallback to HOME";
    EXPECT_EQ(tree(work_), std::vector<std::string>{});
  }
  EXPECT_EQ(slurp(file), "notes\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(tree(locked), std::vector<std::string>{});
}

// SQLite opens no file whose path is longer than about 500 bytes. A data
// folder that deep is refused by name and limit before any folder is made;
// one at the limit holds a garden, its backups included.
TEST_F(EnvironmentTest, ADataFolderTooDeepForSQLiteIsNamedAndNothingIsMade) {
  // XDG_CONFIG_HOME such that the data folder (it plus "/vesk") has length bytes.
  auto configHomeFor = [&](size_t length) {
    std::string path = (root_ / "deep").string();
    while (path.size() + 5 < length)
      path += "/" + std::string(std::min<size_t>(100, length - path.size() - 6), 'd');
    return path;
  };
  for (size_t length : {489, 520}) {
    const std::string tooDeep = configHomeFor(length);
    ASSERT_EQ(tooDeep.size() + 5, length);
    for (const char* report : {"-status", "-import=-"}) {
      SCOPED_TRACE(std::to_string(length) + " " + report);
      Outcome r = run({{report}, {home(), "XDG_CONFIG_HOME=" + tooDeep}});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "config path error: data folder path too long for SQLite: " +
                           std::to_string(length) + " bytes, at most 488: " + tooDeep + "/vesk\n");
      EXPECT_FALSE(fs::exists(root_ / "deep"));
    }
  }

  const std::string deepest = configHomeFor(488);
  ASSERT_EQ(deepest.size() + 5, 488u);
  Outcome status = run({{"-status"}, {home(), "XDG_CONFIG_HOME=" + deepest}});
  EXPECT_EQ(status.status, 0) << status.err;
  Outcome exported = run({{"-export"}, {home(), "XDG_CONFIG_HOME=" + deepest}});
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::ofstream(root_ / "garden.json") << exported.out;
  Outcome imported =
      run({{"-import", (root_ / "garden.json").string()}, {home(), "XDG_CONFIG_HOME=" + deepest}});
  EXPECT_EQ(imported.status, 0) << imported.err;  // through the backup of the database
  EXPECT_TRUE(fs::exists(deepest + "/vesk/data.db.bak"));
}

TEST_F(EnvironmentTest, CommandLineMistakesAreNamedAsTyped) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* firstLine;  // of standard error
  } cases[] = {
      {{"status"}, 2, "unexpected argument: status (did you mean -status?)"},
      {{"-json", "summary"}, 2, "unexpected argument: summary (did you mean -summary?)"},
      {{"--bogus"}, 2, "unknown option: --bogus"},
      {{"-status", "--bogus=1"}, 2, "unknown option: --bogus"},
      {{"garden"}, 2, "unexpected argument: garden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    Outcome r = run({c.args, {home()}});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine) << r.err;
    EXPECT_NE(r.err.find("\nUsage: vesk"), std::string::npos) << r.err;
  }
  EXPECT_EQ(tree(home_), std::vector<std::string>{});
}

// Under cron or a status bar there is no terminal to draw on: the user is
// told which commands do work there, instead of a system error.
TEST_F(EnvironmentTest, TheDashboardWithoutATerminalPointsToTheReports) {
  fs::create_directories(home_ / ".config/vesk");
  std::ofstream(home_ / ".config/vesk/settings.toml") << kLocalSettings;
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, std::vector<std::string>{"-transparent"}}) {
    Outcome r = run({args, {home()}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
    for (const char* report : {"-status", "-summary", "-json"}) {
      EXPECT_NE(r.err.find(report), std::string::npos) << report << " in " << r.err;
    }
    EXPECT_EQ(r.err.find("No such device"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The options were still honoured up to the dashboard.
  EXPECT_NE(slurp(home_ / ".config/vesk/settings.toml").find("transparent_mode = true"),
            std::string::npos);
}

std::optional<std::string> runJq(const std::string& filter, const std::string& input,
                                 const fs::path& dir) {
  const fs::path in = dir / ".jq-in";
  std::ofstream(in, std::ios::binary) << input;
  std::string cmd = "jq -r '" + filter + "' < '" + in.string() + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = ::pclose(p);
  fs::remove(in);
  if (status != 0) return std::nullopt;
  return out;
}

// Raw C1 and bidi controls in a name reach neither the JSON nor the table;
// the JSON still carries the name exactly, escaped.
TEST_F(EnvironmentTest, ReportsCarryNoRawC1OrBidiControls) {
  fs::create_directories(home_ / ".config/vesk");
  std::ofstream(home_ / ".config/vesk/settings.toml") << kLocalSettings;
  ASSERT_EQ(run({{"-json"}, {home()}}).status, 0);
  // NEL, CSI (8-bit), RLO, LRI, PDI.
  const std::string name =
      "Fern \xC2\x85 \xC2\x9B"
      "2J \xE2\x80\xAE"
      "evil \xE2\x81\xA6x\xE2\x81\xA9";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((home_ / ".config/vesk/data.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE plants SET name = ?, location = ? WHERE id = 1", -1, &st,
                               nullptr),
            SQLITE_OK);
  sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(db);

  auto rawControls = [](const std::string& text) {
    std::vector<std::string> found;
    for (const char* control :
         {"\xC2\x85", "\xC2\x9B", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA9"}) {
      if (text.find(control) != std::string::npos) found.push_back(control);
    }
    return found;
  };
  Outcome json = run({{"-json"}, {home()}});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(rawControls(json.out).empty()) << json.out;
  EXPECT_NE(json.out.find("Fern \\u0085 \\u009b2J \\u202eevil \\u2066x\\u2069"), std::string::npos)
      << json.out;
  std::optional<std::string> parsed = runJq(".[] | select(.id == 1) | .name", json.out, root_);
  ASSERT_TRUE(parsed.has_value()) << "jq could not parse:\n" << json.out;
  EXPECT_EQ(*parsed, name + "\n");

  Outcome table = run({{"-status"}, {home()}});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(rawControls(table.out).empty()) << table.out;
  EXPECT_NE(table.out.find("Fern"), std::string::npos) << table.out;
}

}  // namespace
