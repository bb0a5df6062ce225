// The real binary, run as a user would, with HOME in a temporary directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/run_binary.hpp"

namespace {

namespace fs = std::filesystem;

using vesk::testing::Outcome;
using vesk::testing::slurp;

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("VESK_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "VESK_BINARY is set by CTest";
    binary_ = binary;
    char tmpl[] = "/tmp/vesk-entry-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    home_ = tmpl;
  }
  void TearDown() override {
    if (!home_.empty()) fs::remove_all(home_);
  }

  // withHome false runs without HOME in the environment at all.
  Outcome run(std::vector<std::string> args, bool withHome = true,
              const std::string& lang = "C.UTF-8") {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=" + lang, "TZ=Europe/Moscow"};
    if (withHome) env.push_back("HOME=" + home_);
    return vesk::testing::runBinary(binary_, std::move(args), std::move(env), home_);
  }

  std::string dataDir() const { return home_ + "/.config/vesk"; }

  std::string binary_;
  std::string home_;
};

TEST_F(EntryTest, VersionNeedsNoHomeAndTouchesNothing) {
  for (bool withHome : {false, true}) {
    for (const char* flag : {"-version", "--version", "-version=true"}) {
      Outcome r = run({flag, "-status"}, withHome);
      EXPECT_EQ(r.status, 0) << flag << r.err;
      EXPECT_EQ(r.out, "vesk v0.1.1\n");
      EXPECT_EQ(r.err, "");
    }
  }
  EXPECT_FALSE(fs::exists(home_ + "/.config"));

  Outcome noHome = run({"-status"}, false);
  EXPECT_EQ(noHome.status, 1);
  EXPECT_EQ(noHome.err, "config path error: $HOME is not defined\n");
}

TEST_F(EntryTest, HelpExitsZeroAndABadOptionExitsTwo) {
  for (const char* flag : {"-h", "--help"}) {
    Outcome r = run({flag});
    EXPECT_EQ(r.status, 0) << flag;
    for (const char* text :
         {"-version", "print version", "print status table", "print one-line status summary",
          "print data as JSON", "disable UI background colors (transparent mode)"}) {
      EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
  }
  Outcome bad = run({"-status", "-colour"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err.rfind("unknown option: -colour\nUsage: vesk", 0), 0u) << bad.err;
  EXPECT_FALSE(fs::exists(home_ + "/.config"));
}

TEST_F(EntryTest, UnusableDataFilesAreADatabaseErrorAndStayAsTheyWere) {
  const std::string junk = "these are my notes, not a database\n";
  struct Case {
    const char* name;
    std::function<void(const std::string& home)> make;
    const char* want;  // part of the message after the prefix
  } cases[] = {
      {"text file as data.db",
       [&](const std::string& home) {
         fs::create_directories(home + "/.config/vesk");
         std::ofstream(home + "/.config/vesk/data.db") << junk;
       },
       "not a database"},
      {"directory as data.db",
       [](const std::string& home) { fs::create_directories(home + "/.config/vesk/data.db"); },
       "unable to open database file"},
      {"file in place of the data directory",
       [](const std::string& home) { std::ofstream(home + "/.config") << "x"; }, "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_ + "/.config");
    c.make(home_);
    Outcome r = run({"-json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("database error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.want), std::string::npos) << r.err;
  }
  // The last case left .config a file; check the first case's file survived untouched.
  fs::remove_all(home_ + "/.config");
  cases[0].make(home_);
  run({"-status"});
  EXPECT_EQ(slurp(dataDir() + "/data.db"), junk);
}

// Reports on a first run: the sample garden appears, and the weather service
// is a closed port on this machine so nothing leaves it.
TEST_F(EntryTest, FirstReportRunCreatesTheSampleGarden) {
  fs::create_directories(dataDir());
  std::ofstream(dataDir() + "/settings.toml")
      << "language = 'en'\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\n"
         "forecast_url = 'http://127.0.0.1:1'\n";
  Outcome json = run({"-json", "-transparent"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, "");
  size_t first = json.out.find("\"name\": ");
  EXPECT_EQ(json.out.find("\"name\": \"Juniper\""), first) << json.out;
  EXPECT_EQ(json.out.rfind("\"name\": "), json.out.find("\"name\": \"Ficus\""));
  size_t plants = 0;
  for (size_t i = 0; (i = json.out.find("\"id\": ", i)) != std::string::npos; ++i) ++plants;
  EXPECT_EQ(plants, 9u);
  // -transparent beside a report changes nothing in the settings file.
  EXPECT_EQ(slurp(dataDir() + "/settings.toml").find("transparent_mode = true"), std::string::npos);
  EXPECT_TRUE(fs::exists(dataDir() + "/data.db"));
  EXPECT_EQ(fs::status(dataDir()).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);

  // The first report option wins: the table, not the JSON or the summary.
  Outcome both = run({"--summary", "-json", "-status"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out.rfind("PLANT ", 0), 0u) << both.out;
  EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 10);

  Outcome summary = run({"-summary"});
  EXPECT_EQ(summary.out, "💧 vesk: 1 needs watering!\n");

  // Under a Japanese locale the full blocks of the bar are two cells wide, so
  // the status column widens to the widest bar (Ficus: ten full blocks).
  Outcome japanese = run({"-status"}, true, "ja_JP.UTF-8");
  EXPECT_EQ(japanese.status, 0) << japanese.err;
  std::string header = japanese.out.substr(0, japanese.out.find('\n'));
  size_t status = header.find("STATUS"), watering = header.find("WATERING");
  ASSERT_NE(watering, std::string::npos) << japanese.out;
  EXPECT_EQ(watering - status, 22u + 2u) << japanese.out;
  std::string plain = both.out.substr(0, both.out.find('\n'));
  EXPECT_EQ(plain.find("WATERING") - plain.find("STATUS"), 12u + 2u) << both.out;
}

// Error lines quote what failed, and that can be a row written by anyone:
// its bytes arrive made harmless, never as a terminal's commands.
TEST_F(EntryTest, ErrorLinesCarryNoControlCharacters) {
  ASSERT_EQ(run({"-json"}).status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir() + "/data.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(
                db,
                "UPDATE plants SET base_interval_days = "
                "char(27) || ']0;owned' || char(7) || char(27) || '[2J' || char(13) WHERE id = 1",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto expectOneHarmlessLine = [](const std::string& err) {
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    for (size_t i = 0; i + 1 < err.size(); ++i) {
      auto b = static_cast<unsigned char>(err[i]);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << int(b) << " at " << i << ": " << err;
    }
  };
  for (const char* report : {"-status", "-summary", "-json"}) {
    SCOPED_TRACE(report);
    Outcome r = run({report});
    EXPECT_EQ(r.status, 1);
    expectOneHarmlessLine(r.err);
    EXPECT_NE(r.err.find("]0;owned"), std::string::npos) << r.err;  // still told, only defused
  }

  Outcome bad = run({"-\x1b[2J"});
  EXPECT_EQ(bad.status, 2);
  expectOneHarmlessLine(bad.err.substr(0, bad.err.find('\n') + 1));
}

// A FIFO in place of the settings file once hung every report.
TEST_F(EntryTest, SettingsThatAreNotARegularFileAreAReportError) {
  fs::create_directories(dataDir());
  ASSERT_EQ(::mkfifo((dataDir() + "/settings.toml").c_str(), 0644), 0);
  Outcome r = run({"-status"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("status error: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

// -notify as a timer runs it: the sample garden, a script in place of
// notify-send, the real binary.
class NotifyEntryTest : public EntryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EntryTest::SetUp());
    if (binary_.empty()) return;
    fs::create_directories(dataDir());
    script("");
  }

  // Records each call's arguments (NUL-ended, one line per call), then runs tail.
  void script(const std::string& tail, const std::string& lang = "en", std::string command = "") {
    std::string path = home_ + "/notify.sh";
    std::ofstream(path)
        << "#!/bin/sh\nprintf '%s\\0' \"$@\" >> \"$HOME/calls\"\necho >> \"$HOME/calls\"\n"
        << tail << "\n";
    fs::permissions(path, fs::perms::owner_all);
    if (command.empty()) command = "['" + path + "']";
    std::ofstream(dataDir() + "/settings.toml")
        << "language = '" << lang << "'\nnotify_command = " << command
        << "\n[weather_api]\ngeocoding_url = 'http://127.0.0.1:1'\nforecast_url = "
           "'http://127.0.0.1:1'\n";
  }

  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    std::stringstream all(slurp(home_ + "/calls"));
    for (std::string line; std::getline(all, line);) out.push_back(line);
    return out;
  }
};

TEST_F(NotifyEntryTest, ThirstySamplePlantIsAnnouncedOnceAndOtherReportsComeFirst) {
  const std::string monstera =
      std::string("💧 1 plant needs water") + '\0' + "• Monstera (Office)" + '\0';
  // Given with another report, the other report wins.
  Outcome json = run({"-notify", "-json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.rfind("[\n", 0), 0u);
  EXPECT_TRUE(calls().empty());

  Outcome first = run({"-notify"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out + first.err, "");
  EXPECT_EQ(calls(), std::vector<std::string>{monstera});
  EXPECT_TRUE(fs::exists(home_ + "/.cache/vesk/notified.json"));

  Outcome second = run({"--notify"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(calls().size(), 1u);

  // The next day (the memory says yesterday), in Russian.
  script("", "ru");
  std::ofstream(home_ + "/.cache/vesk/notified.json")
      << "{\"date\":\"2000-01-01\",\"plants\":[1,2,3,4,5,6,7,8,9]}";
  ASSERT_EQ(run({"-notify"}).status, 0);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1],
            std::string("💧 1 растение требует полива") + '\0' + "• Monstera (Кабинет)" + '\0');
}

TEST_F(NotifyEntryTest, AFailingCommandIsOneErrorLineAndExitOne) {
  script("echo 'No notification daemon' >&2; exit 1");
  Outcome r = run({"-notify"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "notify error: command \"" + home_ +
                       "/notify.sh\" failed with exit status 1: "
                       "No notification daemon\n");
  EXPECT_FALSE(fs::exists(home_ + "/.cache/vesk/notified.json"));

  script("", "en", "'notify-send'");
  Outcome settings = run({"-notify"});
  EXPECT_EQ(settings.status, 1);
  EXPECT_EQ(settings.err,
            "notify error: " + dataDir() +
                "/settings.toml: notify_command must be an array of texts, not 'notify-send'\n");
  EXPECT_EQ(run({"-summary"}).status, 0);  // the other reports do not mind
}

// Two timers firing at once (or a timer and a hand run) announce once.
TEST_F(NotifyEntryTest, TwoRunsAtOnceAnnounceOnce) {
  script("sleep 0.5");
  std::vector<pid_t> pids;
  for (int i = 0; i < 2; ++i) {
    pid_t pid = ::fork();
    if (pid == 0) {
      Outcome r = run({"-notify"});
      ::_exit(r.status);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  }
  EXPECT_EQ(calls().size(), 1u);
}

// Text from outside (a number, a key, an argument, a command word) is cut
// where an error line quotes it; the line stays one line a terminal shows.
TEST_F(NotifyEntryTest, OutsideTextInAnErrorLineIsCutShort) {
  // An argument may hold up to 128 KiB; a settings file 1 MiB.
  const std::string digits(1000000, '9'), key(1000000, 'k'), word(200000, 'w'), arg(120000, 'a');
  std::ofstream(home_ + "/number.json")
      << "{\"format\": \"vesk-garden\", \"version\": " << digits << "}";
  std::ofstream(home_ + "/key.json")
      << "{\"format\": \"vesk-garden\", \"version\": 1, \"" << key << "\": 1}";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* start;  // of the line
  } cases[] = {
      {"a million digits",
       {"-import", home_ + "/number.json"},
       1,
       "import error: not JSON: number overflow parsing '999"},
      {"a key as long", {"-import", home_ + "/key.json"}, 1, "import error: kkk"},
      {"an argument of 120 KB", {"-" + arg}, 2, "unknown option: -aaa"},
      {"a command word of 200 KB", {"-notify"}, 1, "notify error: command \"www"},
  };
  script("", "en", "['" + word + "']");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    const std::string line = r.err.substr(0, r.err.find('\n'));
    EXPECT_EQ(line.rfind(c.start, 0), 0u) << line.substr(0, 100);
    EXPECT_LT(line.size(), 1000u);
    EXPECT_NE(line.find("…"), std::string::npos) << line;
  }
}

// A link in place of a disposable file is replaced by the file, never
// written through: the file it led to stays as it was.
TEST_F(NotifyEntryTest, LinksInPlaceOfTheCacheFilesAreReplacedNotFollowed) {
  const std::string cache = home_ + "/.cache/vesk", precious = home_ + "/precious.txt";
  fs::create_directories(cache);
  for (const char* name : {"notified.json", "weather-cache.json"}) {
    SCOPED_TRACE(name);
    std::ofstream(precious) << "mine\n";
    fs::remove(cache + "/notified.json");
    fs::remove(cache + "/weather-cache.json");
    fs::create_symlink(precious, cache + "/" + name);
    // -notify asks for the weather (a closed port) and remembers Monstera.
    Outcome r = run({"-notify"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(precious), "mine\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache + "/" + name)));
  }
}

// A run-time part missing on the machine is named by its Debian package.
TEST_F(NotifyEntryTest, AMissingLibraryOrCommandNamesItsPackage) {
  std::ofstream(dataDir() + "/settings.toml") << "language = 'en'\n[weather_api]\n"
                                                 "geocoding_url = 'http://127.0.0.1:1'\n"
                                                 "forecast_url = 'http://127.0.0.1:1'\n";
  fs::create_directories(home_ + "/lib");
  std::ofstream(home_ + "/lib/libical.so.3") << "not a library";
  auto runWith = [&](const std::string& option, const std::string& extra) {
    return vesk::testing::runBinary(
        binary_, {option}, {extra, "LANG=C.UTF-8", "TZ=Europe/Moscow", "HOME=" + home_}, home_);
  };
  Outcome ical = runWith("-ical", "LD_LIBRARY_PATH=" + home_ + "/lib");
  EXPECT_EQ(ical.status, 1);
  EXPECT_EQ(ical.err.rfind("ical error: ical: cannot load libical: ", 0), 0u) << ical.err;
  EXPECT_TRUE(ical.err.ends_with("; install libical3\n")) << ical.err;

  Outcome notify = runWith("-notify", "PATH=" + home_ + "/lib");
  EXPECT_EQ(notify.status, 1);
  EXPECT_EQ(notify.err,
            "notify error: command \"notify-send --app-name=vesk\": notify-send not found; "
            "install libnotify-bin\n");
}

// The command gets ten seconds: one that sleeps past them is stopped, named,
// and its plants are announced again by the next run.
TEST_F(NotifyEntryTest, ACommandPastTheTenSecondLimitIsStopped) {
  script("sleep 60");
  const auto start = std::chrono::steady_clock::now();
  Outcome r = run({"-notify"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "notify error: command \"" + home_ +
                       "/notify.sh\" did not finish within 10 s and was stopped\n");
  EXPECT_GE(took, std::chrono::seconds(10));
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_FALSE(fs::exists(home_ + "/.cache/vesk/notified.json"));
}

}  // namespace
