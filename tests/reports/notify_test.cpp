// -notify against a real store, with a script in place of notify-send that
// records the arguments it was given.
#include "notify/notify.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "reports/report.hpp"
#include "reports/reports.hpp"
#include "reports/support.hpp"

namespace vesk::reports {

// The reminder, tried on the reports' test fixtures.
using namespace ::vesk::notify;  // NOLINT(google-build-using-namespace)
namespace {

namespace fs = std::filesystem;
using model::Time;
using namespace std::chrono_literals;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class NotifyTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    useScript("");
    settings("en");
  }

  // The notification command: a script that records its arguments (each
  // ended by NUL, each call by a record separator), then runs `tail`.
  void useScript(const std::string& tail) {
    script_ = dir_ / "notify.sh";
    std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\0' \"$@\" >> '" << (dir_ / "calls").string()
                           << "'\nprintf '\\036' >> '" << (dir_ / "calls").string() << "'\n"
                           << tail << "\n";
    fs::permissions(script_, fs::perms::owner_all);
  }

  // No weather request: the city sits at 0, 0.
  void settings(const std::string& lang, const std::string& command = "") {
    std::string cmd = command.empty() ? "['" + script_.string() + "', '--app-name=vesk']" : command;
    std::ofstream(dir_ / "settings.toml")
        << "language = '" << lang << "'\nnotify_command = " << cmd
        << "\n[weather_city]\nname = 'Nowhere'\nlatitude = 0\nlongitude = 0\ntimezone = 'UTC'\n";
  }

  // Every call's arguments, oldest first.
  std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> out;
    std::string all = slurp(dir_ / "calls");
    std::stringstream records(all);
    std::string record;
    while (std::getline(records, record, '\036')) {
      std::vector<std::string> args;
      std::stringstream words(record);
      std::string word;
      while (std::getline(words, word, '\0')) args.push_back(word);
      out.push_back(args);
    }
    return out;
  }

  Error notify(const Time& now, std::chrono::milliseconds timeout = 5s) {
    return NotifyAt(*store_, now, timeout);
  }

  fs::path memory() const { return fs::path(store_->CacheDir()) / NotifyMemoryFileName; }

  fs::path script_;
  // Before the plants' last update, so their stored levels stand; in UTC, so
  // the day does not depend on the machine.
  Time now_ = Time::Date(2026, 6, 10, 9, 0, 0, 0, model::Zone::UTC());
};

TEST_F(NotifyTest, AnnouncesEachThirstyPlantOnceADayInBothLanguages) {
  model::Plant& dry = add("Dry", 0, 5);
  add("Fine", 90, 7);
  ASSERT_FALSE(notify(now_));
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0], (std::vector<std::string>{"--app-name=vesk", "💧 1 plant needs water",
                                                  "• Dry (Office)"}));
  EXPECT_EQ(slurp(memory()), "{\"date\":\"" + now_.DateString() + "\",\"plants\":[" +
                                 std::to_string(dry.ID) + "]}\n");

  // Nothing new: no call, and the memory is not rewritten.
  auto written = fs::last_write_time(memory());
  ASSERT_FALSE(notify(now_.Add(2h)));
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(fs::last_write_time(memory()), written);

  // A plant that becomes thirsty later that day is announced alone.
  model::Plant& later = add("Later", 0, 5, true, "normal", "terrace");
  ASSERT_FALSE(notify(now_));
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1], (std::vector<std::string>{"--app-name=vesk", "💧 1 plant needs water",
                                                  "• Later (Terrace)"}));

  // The next day both are announced again, in Russian now.
  settings("ru");
  ASSERT_FALSE(notify(now_.AddDays(1)));
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[2], (std::vector<std::string>{"--app-name=vesk", "💧 2 растения требуют полива",
                                                  "• Later (Терраса)\n• Dry (Кабинет)"}));
  std::string memoryText = slurp(memory());
  EXPECT_NE(memoryText.find(now_.AddDays(1).DateString()), std::string::npos);
  EXPECT_NE(memoryText.find(std::to_string(later.ID)), std::string::npos);
}

TEST_F(NotifyTest, NothingThirstyDoesNothing) {
  add("Fine", 90, 7);
  ASSERT_FALSE(notify(now_));
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(fs::exists(memory()));
}

TEST_F(NotifyTest, TitlePluralsAndALongListCutShort) {
  struct {
    int n;
    const char* en;
    const char* ru;
  } titles[] = {
      {1, "💧 1 plant needs water", "💧 1 растение требует полива"},
      {2, "💧 2 plants need water", "💧 2 растения требуют полива"},
      {5, "💧 5 plants need water", "💧 5 растений требуют полива"},
      {11, "💧 11 plants need water", "💧 11 растений требуют полива"},
      {21, "💧 21 plants need water", "💧 21 растение требует полива"},
      {24, "💧 24 plants need water", "💧 24 растения требуют полива"},
  };
  for (const auto& t : titles) {
    EXPECT_EQ(i18n::Catalog(model::Language::English).NotifyTitle(t.n), t.en);
    EXPECT_EQ(i18n::Catalog(model::Language::Russian).NotifyTitle(t.n), t.ru);
  }

  std::vector<model::Plant> plants(7);
  for (size_t i = 0; i < plants.size(); ++i) plants[i].Name = "P" + std::to_string(i);
  plants[0].Name = std::string(100, 'x');
  plants[2].Name = "--urgency=critical";  // never first on its line, so never an option
  Notification en = ComposeNotification(i18n::Catalog(model::Language::English), plants);
  EXPECT_EQ(en.Body,
            "• " + std::string(57, 'x') + "…\n• P1\n• --urgency=critical\n• P3\n… and 3 more");
  EXPECT_EQ(ComposeNotification(i18n::Catalog(model::Language::Russian), plants)
                .Body.substr(en.Body.rfind('\n')),
            "\n… и ещё 3");
  plants.resize(5);
  EXPECT_EQ(ComposeNotification(i18n::Catalog(model::Language::English), plants).Body.find("more"),
            std::string::npos);
}

// Names reach the command as single arguments, whatever they hold, and
// without anything that could drive a display.
TEST_F(NotifyTest, HostileNameArrivesAsOneHarmlessArgument) {
  add("\x1b]0;pwned\x07 $(touch owned); 'x' \xff\nnext", 0, 5, false, "normal", "\x1b[2J");
  ASSERT_FALSE(notify(now_));
  ASSERT_EQ(calls().size(), 1u);
  ASSERT_EQ(calls()[0].size(), 3u);
  const std::string body = calls()[0][2];
  EXPECT_EQ(body,
            "• \xEF\xBF\xBD]0;pwned\xEF\xBF\xBD $(touch owned); 'x' \xEF\xBF\xBD\xEF\xBF\xBDnext "
            "(\xEF\xBF\xBD[2J)");
  EXPECT_FALSE(fs::exists("owned"));
  EXPECT_FALSE(fs::exists(dir_ / "owned"));
}

TEST_F(NotifyTest, MemoryFilesThatAreNotTodaysAreEmpty) {
  model::Plant& dry = add("Dry", 0, 5);
  const std::string id = std::to_string(dry.ID);
  auto day = [&](int offset) { return now_.AddDays(offset).DateString(); };
  const std::string cases[] = {
      "",
      "not json",
      "[]",
      "{\"date\":\"" + day(-1) + "\",\"plants\":[" + id + "]}",
      "{\"date\":\"" + day(1) + "\",\"plants\":[" + id + "]}",  // from the future
      "{\"date\":\"" + day(0) + "\",\"plants\":\"" + id + "\"}",
      "{\"date\":\"" + day(0) + "\",\"plants\":[" + id + ", 1.5]}",
      "{\"date\":\"" + day(0) + "\",\"plants\":[" + id + ", 99999999999999999999]}",
      "{\"date\":\"" + day(0) + "\",\"plants\":[" + id + "]," +
          std::string(NotifyMemoryMaxBytes, ' ') + "\"x\":1}",
  };
  size_t expected = 0;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    std::ofstream(memory(), std::ios::binary | std::ios::trunc) << text;
    ASSERT_FALSE(notify(now_));
    EXPECT_EQ(calls().size(), ++expected);
    EXPECT_EQ(slurp(memory()), "{\"date\":\"" + day(0) + "\",\"plants\":[" + id + "]}\n");
  }
  // Today's file with the plant in it, written by hand, is believed.
  std::ofstream(memory(), std::ios::trunc)
      << "{ \"plants\": [7, " << id << "], \"date\": \"" << day(0) << "\" }";
  ASSERT_FALSE(notify(now_));
  EXPECT_EQ(calls().size(), expected);
}

// Something in the memory file's place that cannot be replaced is an error
// before the command runs: a notification that could never be remembered
// would repeat at every run.
TEST_F(NotifyTest, AMemoryPlaceThatIsNotAFileIsAnErrorBeforeAnyCall) {
  add("Dry", 0, 5);
  for (bool fifo : {false, true}) {
    fs::remove_all(memory());
    if (fifo) {
      ASSERT_EQ(::mkfifo(memory().c_str(), 0644), 0);
    } else {
      fs::create_directory(memory());
    }
    Error err = notify(now_);
    ASSERT_TRUE(err);
    EXPECT_NE(err.message().find("not a regular file"), std::string::npos) << err.message();
    EXPECT_TRUE(calls().empty());
  }
}

TEST_F(NotifyTest, AFailedCommandRemembersNothingAndIsTriedAgain) {
  add("Dry", 0, 5);
  struct {
    const char* name;
    std::string tail;
    std::chrono::milliseconds timeout;
    const char* want;
  } cases[] = {
      {"exit status", "echo 'no  bus\n here' >&2; exit 3", 5s,
       "failed with exit status 3: no bus here"},
      {"signal", "kill -TERM $$", 5s, "was killed by signal 15"},
      {"time-out", "sleep 30 & echo $! > '" + (dir_ / "child").string() + "'; wait", 300ms,
       "did not finish within 0.3 s and was stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useScript(c.tail);
    Error err = notify(now_, c.timeout);
    ASSERT_TRUE(err);
    EXPECT_NE(err.message().find("command \"" + script_.string() + " --app-name=vesk\""),
              std::string::npos)
        << err.message();
    EXPECT_NE(err.message().find(c.want), std::string::npos) << err.message();
    EXPECT_FALSE(fs::exists(memory()));
  }
  // The time-out took the command's own child with it.
  pid_t child = std::stoi(slurp(dir_ / "child"));
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    std::string stat = slurp("/proc/" + std::to_string(child) + "/stat");
    gone = stat.empty() || stat.find(") Z ") != std::string::npos;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone) << "sleep " << child << " outlived the time-out";

  useScript("");
  ASSERT_FALSE(notify(now_));
  EXPECT_TRUE(fs::exists(memory()));
}

TEST_F(NotifyTest, UnusableCommandsAreSettingsErrorsForNotifyAlone) {
  add("Dry", 0, 5);
  struct {
    std::string value;
    const char* want;
  } cases[] = {
      {"'notify-send'", "notify_command must be an array of texts, not 'notify-send'"},
      {"[1, 'x']", "notify_command must be an array of texts, not [ 1, 'x' ]"},
      {"{ program = 'x' }", "notify_command must be an array of texts"},
      {"[]", "notify_command names no program"},
      {"['']", "notify_command names no program"},
      {"['" + dir_.string() + "']", "notify_command names a directory"},
      {"['/no/such/program', '-x']", "command \"/no/such/program -x\": /no/such/program not found"},
      {"['no-such-program-anywhere']", "no-such-program-anywhere not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    settings("en", c.value);
    Error err = notify(now_);
    ASSERT_TRUE(err);
    EXPECT_NE(err.message().find(c.want), std::string::npos) << err.message();
    EXPECT_FALSE(fs::exists(memory()));
    // The other reports read the same file without complaint.
    EXPECT_EQ(run(PrintSummary), "💧 vesk: 1 needs watering!\n");
  }
}

}  // namespace
}  // namespace vesk::reports
