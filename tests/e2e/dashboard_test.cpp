// The dashboard as a user meets it in a real terminal: the frame, switching
// tabs, quitting, small and changing window sizes, the weather in the header,
// transparent mode and the fatal error screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

// Text columns of an 80-column frame: 4 to 75.
constexpr int kTextX = 4;
constexpr int kTextEnd = 76;

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What the screen shows besides `text`; blank when `text` is all there is.
std::string screenWithout(Session& s, const std::string& text) {
  std::string screen = s.Screen();
  if (auto at = screen.find(text); at != std::string::npos) screen.erase(at, text.size());
  for (char& c : screen) {
    if (c == '\n') c = ' ';
  }
  return screen;
}

TEST(Dashboard, FillsAn80x24TerminalExactly) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Moscow: 18.5°C"));
  ASSERT_TRUE(s.WaitForExactFrame());
  std::vector<std::string> rows = s.Rows();

  // Tab bar at the left of the header, the weather flush right.
  std::string header = Slice(rows[1], kTextX, kTextEnd);
  EXPECT_EQ(header.rfind("Все растения", 0), 0u) << header;
  EXPECT_NE(Slice(rows[1], kTextEnd - 1, kTextEnd), " ") << header;
  // 19 content rows (2 to 20), the status line, the footer on row 22.
  EXPECT_TRUE(blank(Slice(rows[21], kTextX, kTextEnd))) << Numbered(rows);
  EXPECT_EQ(Slice(rows[22], kTextX, kTextEnd).rfind("⌨ Tab/⇧Tab вкладки │ ", 0), 0u)
      << Numbered(rows);
}

TEST(Dashboard, TabKeysAndDigitsSwitchTabs) {
  // Each tab is recognised by a hint that only its footer shows.
  const std::string plants = "a добавить";
  const std::string calendar = "Enter/Space задачи";
  const std::string careLog = "PgUp/PgDn страница";
  const std::string settings = "h/l изменить значение";
  const std::string about = "перейти к вкладке";
  struct Step {
    std::string key;
    std::string shows;
  };
  const Step steps[] = {
      {"Tab", calendar},  {"Tab", careLog}, {"Tab", settings}, {"Tab", about},
      {"Tab", plants},  // wraps around
      {"BTab", about},  // and back
      {"BTab", settings}, {"1", plants},    {"2", calendar},   {"3", careLog},
      {"4", settings},    {"5", about},     {"3", careLog},
  };

  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor(plants));
  for (const auto& step : steps) {
    SCOPED_TRACE("key " + step.key + " should show \"" + step.shows + "\"");
    s.Key(step.key);
    ASSERT_TRUE(s.WaitFor(step.shows));
    // The About screen draws its own layout; every other tab sits in the frame.
    if (step.shows != about) {
      ASSERT_TRUE(s.WaitForExactFrame());
      EXPECT_NE(s.Rows()[22].find(step.shows), std::string::npos) << Numbered(s.Rows());
    }
  }
}

TEST(Dashboard, QuitKeysEndWithStatusZeroAndRestoreTheTerminal) {
  struct Case {
    std::vector<std::string> before;
    std::string quit;
    std::string ready;  // text that shows the screen is up; empty: wait until it holds still
  };
  const Case cases[] = {
      {{}, "q", ""},
      {{}, "C-c", ""},
      {{"3"}, "q", ""},
      // The About screen animates and never holds still; its footer shows it is up.
      {{"5"}, "C-c", "перейти к вкладке"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("quit with " + c.quit + " after " + std::to_string(c.before.size()) + " keys");
    Session s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor("Все растения"));
    if (!c.before.empty()) s.Keys(c.before);
    ASSERT_TRUE(c.ready.empty() ? s.WaitStable() : s.WaitFor(c.ready));
    s.Key(c.quit);
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.TerminalProblems(), "");
    EXPECT_EQ(s.Screen().find("╭"), std::string::npos) << "the dashboard is still on screen";
  }
}

TEST(Dashboard, TooSmallTerminalShowsOnlyTheNoticeUntilItGrows) {
  struct Size {
    int width;
    int height;
  };
  const Size sizes[] = {{39, 30}, {80, 9}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    SessionOptions options;
    options.width = size.width;
    options.height = size.height;
    Session s(options);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor("Terminal too small!"));
    ASSERT_TRUE(s.WaitStable());
    EXPECT_TRUE(blank(screenWithout(s, "Terminal too small!"))) << Numbered(s.Rows());

    s.Resize(80, 24);
    EXPECT_TRUE(s.WaitForExactFrame());
  }
}

TEST(Dashboard, ResizingKeepsTheFrameExact) {
  struct Size {
    int width;
    int height;
    int footerRow;  // -1: too small for the frame
  };
  const Size sizes[] = {{120, 40, 38}, {40, 10, 8}, {39, 10, -1}, {57, 17, 15}, {80, 24, 22}};
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitForExactFrame());
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    s.Resize(size.width, size.height);
    if (size.footerRow < 0) {
      ASSERT_TRUE(s.WaitFor("Terminal too small!"));
      continue;
    }
    ASSERT_TRUE(s.WaitForExactFrame());
    std::vector<std::string> rows = s.Rows();
    EXPECT_EQ(Slice(rows[static_cast<size_t>(size.footerRow)], kTextX, size.width - kTextX)
                  .rfind("⌨ Tab/⇧Tab", 0),
              0u)
        << Numbered(rows);
  }
}

TEST(Dashboard, FailingWeatherServiceShowsUnavailableAndAStatus) {
  Session s;
  s.Weather().SetMode(WeatherServer::Mode::Fail);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Не удалось получить погоду."));
  ASSERT_TRUE(s.WaitForExactFrame());
  std::vector<std::string> rows = s.Rows();
  std::string header = Slice(rows[1], kTextX, kTextEnd);
  EXPECT_TRUE(endsWith(header, "Moscow: недоступна")) << header;
  EXPECT_EQ(Slice(rows[21], kTextX, kTextEnd).rfind("Не удалось получить погоду.", 0), 0u)
      << Numbered(rows);
}

TEST(Dashboard, WeatherShowsLoadingUntilTheServiceAnswers) {
  Session s;
  s.Weather().SetMode(WeatherServer::Mode::Hang);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Moscow: загрузка..."));
  s.Weather().SetForecast(-3.5, 71);
  s.Weather().SetMode(WeatherServer::Mode::Answer);
  ASSERT_TRUE(s.WaitFor("Moscow: -3.5°C, "));
  EXPECT_TRUE(blank(Slice(s.Rows()[21], kTextX, kTextEnd))) << Numbered(s.Rows());
}

TEST(Dashboard, QuitsWhileAWeatherRequestHangs) {
  Session s;
  s.Weather().SetMode(WeatherServer::Mode::Hang);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Moscow: загрузка..."));
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(Dashboard, TransparentOptionDrawsNoBackgroundsAndIsSaved) {
  struct Case {
    std::vector<std::string> args;
    bool backgrounds;
  };
  // The plain run proves that backgrounds would be seen if they were drawn.
  const Case cases[] = {{{}, true}, {{"-transparent"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backgrounds ? "plain" : "transparent");
    SessionOptions options;
    options.args = c.args;
    Session s(options);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor("Moscow: 18.5°C"));
    ASSERT_TRUE(s.WaitForExactFrame());
    ASSERT_TRUE(s.WaitStable());
    std::vector<std::string> found = BackgroundSequences(s.ScreenWithColors());
    EXPECT_EQ(!found.empty(), c.backgrounds) << (found.empty() ? "" : found.front());
    if (!c.backgrounds) {
      EXPECT_NE(s.ReadSettings().find("\ntransparent_mode = true\n"), std::string::npos)
          << s.ReadSettings();
    }
  }
}

TEST(Dashboard, UnreadablePlantShowsTheErrorScreenAndLosesNothing) {
  // Also while the splash would still run: the error screen goes first.
  for (bool fastBoot : {true, false}) {
    SCOPED_TRACE(fastBoot ? "fast boot" : "with splash");
    Session s;
    s.WriteSettings(SettingsTOML(s.Weather().URL(), fastBoot));
    ASSERT_EQ(s.RunVesk({"-json"}).status, 0);  // the store creates and seeds data.db
    ProcessResult broken = s.SQL(
        "UPDATE plants SET water_level = 'wet' WHERE id = (SELECT min(id) FROM plants);"
        "SELECT count(*) FROM plants WHERE typeof(water_level) = 'text';");
    ASSERT_EQ(broken.output, "1\n");

    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor("Нажмите q для выхода."));
    ASSERT_TRUE(s.WaitStable());
    std::string screen = s.Screen();
    EXPECT_NE(screen.find("Ошибка: "), std::string::npos) << screen;
    EXPECT_NE(screen.find("water_level"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("╭"), std::string::npos) << "the error replaces the whole screen\n"
                                                   << screen;

    s.Key("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.TerminalProblems(), "");
    EXPECT_EQ(s.SQL("SELECT count(*), sum(water_level = 'wet') FROM plants;").output, "9|1\n");
  }
}

// The sample garden comes with a new database only: a garden emptied by its
// user, by hand or by importing an empty one, stays empty at the next start.
TEST(Dashboard, AnEmptiedGardenStaysEmpty) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ProcessResult samples = s.RunVesk({"-export"});
  ASSERT_EQ(samples.status, 0) << samples.output;
  ASSERT_EQ(s.SQL("DELETE FROM care_log; DELETE FROM plants;").status, 0);

  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("No plants yet."));
  s.Key("q");
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.SQL("SELECT count(*) FROM plants;").output, "0\n");

  ProcessResult empty = s.RunVesk({"-export"});
  ASSERT_EQ(empty.status, 0) << empty.output;
  const fs::path samplesFile = s.Home() / "samples.json", emptyFile = s.Home() / "empty.json";
  std::ofstream(samplesFile) << samples.output;
  std::ofstream(emptyFile) << empty.output;
  ASSERT_EQ(s.RunVesk({"-import", samplesFile.string()}).status, 0);
  EXPECT_EQ(s.SQL("SELECT count(*) FROM plants;").output, "9\n");
  ProcessResult imported = s.RunVesk({"-import", emptyFile.string()});
  EXPECT_EQ(imported.status, 0) << imported.output;
  EXPECT_EQ(imported.output, "Imported 0 plants and 0 care-log entries\n");
  EXPECT_EQ(s.RunVesk({"-json"}).output, "[]\n");
  EXPECT_EQ(s.SQL("SELECT count(*) FROM plants;").output, "0\n");
}

// The peak resident memory of the vesk a session runs, in KiB (0 unknown).
long peakMemoryKiB(Session& s) {
  const std::string shell = s.PaneFormat("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  std::string pid;
  children >> pid;
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Memory follows the rows, never the ids: the sample garden with its ids
// spread up to 9·10^18 starts in what it takes with ids 1 to 9.
TEST(Dashboard, AGardenWithHugeIdsTakesTheMemoryOfASmallOne) {
  long peaks[2] = {0, 0};
  for (int spread = 0; spread < 2; ++spread) {
    Session s;
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
    ASSERT_EQ(s.RunVesk({"-summary"}).status, 0);
    if (spread == 1) {
      s.SQL(
          "UPDATE care_log SET plant_id = plant_id * 1000000000000000000; "
          "UPDATE plants SET id = id * 1000000000000000000");
    }
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor("DETAILS: Juniper"));
    ASSERT_TRUE(s.WaitStable());
    peaks[spread] = peakMemoryKiB(s);
    ASSERT_GT(peaks[spread], 0);
  }
  EXPECT_LE(peaks[1] * 2, peaks[0] * 3) << peaks[1] << " KiB against " << peaks[0];
}

}  // namespace
}  // namespace vesk::e2e
