// The settings tab: rows and their keys, every setter with its save, the
// city search, and what the tab draws.
#include "tui/settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "dashboard_fixture.hpp"
#include "db/settings_toml.hpp"
#include "term/ansi.hpp"
#include "tui/styles.hpp"

namespace vesk::tui {
namespace {

using term::ansi::Strip;
using testing::DashboardTest;
using testing::find;
using testing::isQuit;
using testing::runCommands;
using testing::splitLines;
using testing::ticks;

// Names from the service never bring an escape or a control byte to the
// screen, nor push a line past the 100-column frame.
void expectSafeScreen(const Model& m) {
  const std::string view = View(m);
  // Checked on the raw output, where colour and style sequences are the only escapes allowed; one
  // that moves the cursor or sets the title would fail.
  EXPECT_TRUE(testing::onlySGR(view));
  for (const std::string& line : splitLines(view)) {
    // Stripping removes complete sequences, so an ESC or BEL byte found now came through as part
    // of the text.
    EXPECT_EQ(Strip(line).find_first_of("\x1b\x07"), std::string::npos);
    // Width counts cells, with wide characters as two. The match is exact, so short lines fail as
    // well, and the model must be 100 columns wide, as settingsModel makes it.
    EXPECT_EQ(term::Width(line), 100) << Strip(line);
  }
}

// The coordinates and the time zone are the same for each city; the tests tell cities apart by
// their names alone.
model::Location city(std::string name, std::string admin1 = "", std::string country = "") {
  return {std::move(name), std::move(admin1), std::move(country), 59.91, 10.75, "Europe/Oslo"};
}

// Setters are checked twice: in the model that comes back and in settings.toml, read again from
// the test's directory. That way a change shown on screen but not saved is caught.
class SettingsTest : public DashboardTest {
 protected:
  // An empty name gives a model without a city, which the tests use to show that no weather
  // command is started.
  Model settingsModel(const std::string& cityName = "") {
    Model m = newModel(cityName);
    m.tab = Tab::Settings;
    m.width = 100;
    m.height = 30;
    return m;
  }
  // Puts the cursor straight on a row, so a test does not depend on how many key presses lead
  // there. The enum values double as row indexes.
  Model at(Model m, SettingsRow row) {
    m.settings.cursor = static_cast<int>(row);
    return m;
  }
  // Reads through the store, as a start of the program would. A warning fails the test, so tests
  // that break the file on purpose use fileText instead.
  db::AppSettings saved() {
    auto s = store_->LoadSettings();
    EXPECT_FALSE(s.warning) << s.warning.message();
    return s.values;
  }
  // The raw bytes, for checks on the exact spelling and for proving that nothing was written. A
  // file that cannot be opened gives an empty string.
  std::string fileText() {
    std::ifstream in(dir_ / "settings.toml");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Key presses with the command of the last one.
  static std::pair<Model, Cmd> keys(Model m, std::initializer_list<std::string_view> names) {
    Cmd last;
    for (std::string_view n : names) std::tie(m, last) = send(std::move(m), testing::key(n));
    return {std::move(m), last};
  }
  // Sends the whole text as one key message, one rune per byte, so it is for ASCII only: ж would
  // arrive as two runes. The cast keeps bytes above 127 from turning into huge values where char
  // is signed.
  static Model typed(Model m, std::string_view text) {
    term::KeyMsg k;
    k.code = term::Key::Runes;
    for (char c : text) k.runes.push_back(static_cast<unsigned char>(c));
    return send(std::move(m), k).first;
  }
};

TEST_F(SettingsTest, CursorWrapsRoundTheRows) {
  // There are nine rows, 0 to 8. Down from 8 gives 0 and up from 0 gives 8; the last pair goes to
  // 7 and back.
  Model m = at(settingsModel(), SettingsRow::WeekStart);  // the last row
  m = press(std::move(m), "j");
  EXPECT_EQ(m.settings.cursor, 0);
  m = press(std::move(m), "k");
  EXPECT_EQ(m.settings.cursor, 8);
  m = press(press(std::move(m), "up"), "down");
  EXPECT_EQ(m.settings.cursor, 8);
}

TEST_F(SettingsTest, NumbersStayInTheirRangesAndAreSaved) {
  // start sets the value before the press, then value and file read the result from the model and
  // from the disk. Both must equal want.
  struct Case {
    SettingsRow row;
    std::function<void(Model&)> start;
    std::string key;
    std::function<double(const Model&)> value;
    std::function<double(const db::AppSettings&)> file;
    double want;
    std::string status;
  };
  // The getters return double so that whole minutes, days and fractional degrees fit in one table.
  // The expected numbers are exact in binary, so comparing with == is sound.
  auto refresh = [](const Model& m) { return double(m.weatherRefreshMinutes); };
  auto refreshFile = [](const db::AppSettings& s) { return double(s.WeatherRefreshMinutes); };
  auto interval = [](const Model& m) { return double(m.defaultIntervalDays); };
  auto intervalFile = [](const db::AppSettings& s) { return double(s.DefaultIntervalDays); };
  auto temp = [](const Model& m) { return m.modelCfg.FallbackTempC; };
  auto tempFile = [](const db::AppSettings& s) { return s.Model.FallbackTempC; };
  // A value at its limit stays there, but one outside the range is replaced before the step. 0
  // minutes counts as 1 and becomes 2; 900 days counts as 7 and becomes 8, not 365; NaN degrees,
  // like an empty configuration, counts as 22 and becomes 23.
  const Case cases[] = {
      {SettingsRow::WeatherRefresh, [](Model& m) { m.weatherRefreshMinutes = 1440; }, "l", refresh,
       refreshFile, 1440, "Weather refresh interval: 1440 min"},
      {SettingsRow::WeatherRefresh, [](Model& m) { m.weatherRefreshMinutes = 1; }, "h", refresh,
       refreshFile, 1, "Weather refresh interval: 1 min"},
      {SettingsRow::WeatherRefresh, [](Model& m) { m.weatherRefreshMinutes = 0; }, "right", refresh,
       refreshFile, 2, "Weather refresh interval: 2 min"},
      {SettingsRow::DefaultInterval, [](Model& m) { m.defaultIntervalDays = 365; }, "right",
       interval, intervalFile, 365, "Default watering interval: 365 days"},
      {SettingsRow::DefaultInterval, [](Model& m) { m.defaultIntervalDays = 1; }, "left", interval,
       intervalFile, 1, "Default watering interval: 1 day"},
      {SettingsRow::DefaultInterval, [](Model& m) { m.defaultIntervalDays = 900; }, "l", interval,
       intervalFile, 8, "Default watering interval: 8 days"},
      {SettingsRow::FallbackTemp, [](Model& m) { m.modelCfg.FallbackTempC = 40; }, "l", temp,
       tempFile, 40, "Fallback temperature: 40.0°C"},
      {SettingsRow::FallbackTemp, [](Model& m) { m.modelCfg.FallbackTempC = 12.5; }, "h", temp,
       tempFile, 11.5, "Fallback temperature: 11.5°C"},
      {SettingsRow::FallbackTemp, [](Model& m) { m.modelCfg = model::ModelConfig{}; }, "l", temp,
       tempFile, 23, "Fallback temperature: 23.0°C"},
      {SettingsRow::FallbackTemp, [](Model& m) { m.modelCfg.FallbackTempC = std::nan(""); }, "l",
       temp, tempFile, 23, "Fallback temperature: 23.0°C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Model m = at(settingsModel(), c.row);
    // Set after the model is built, so it replaces whatever was loaded from the file, including
    // values the file itself would not give.
    c.start(m);
    m = press(std::move(m), c.key);
    EXPECT_FALSE(m.err) << m.err.message();
    EXPECT_EQ(c.value(m), c.want);
    EXPECT_EQ(c.file(saved()), c.want);
    EXPECT_EQ(m.status, c.status);
  }
  // A configuration started from the defaults keeps them in the file.
  EXPECT_EQ(saved().Model.Season.Spring, model::DefaultConfig().Season.Spring);
}

TEST_F(SettingsTest, LanguageSwitchesBothWaysAndRenamesTheCity) {
  Model m = at(settingsModel("Oslo"), SettingsRow::Language);
  // With two languages either arrow switches to the other one. Starting from Russian makes the
  // first press go to English.
  m.lang = model::Language::Russian;
  auto [en, cmd] = send(std::move(m), testing::key("l"));
  EXPECT_EQ(en.lang, model::Language::English);
  EXPECT_EQ(en.status, "Language set to English");
  EXPECT_EQ(saved().Language, model::Language::English);
  // The answer can be set after the key press because the command has not run yet; the search
  // happens inside runCommands.
  weather_->cities = std::vector<model::Location>{city("Oslo")};
  ASSERT_NE(find<weatherCityLocalizedMsg>(runCommands(cmd)), nullptr);
  // The city is looked up by its saved name in the language just chosen.
  EXPECT_EQ(weather_->calls().back(), "search Oslo en 10");

  auto [ru, cmd2] = send(std::move(en), testing::key("h"));
  EXPECT_EQ(ru.lang, model::Language::Russian);
  EXPECT_EQ(ru.status, "Язык переключён на русский");
  EXPECT_EQ(saved().Language, model::Language::Russian);
  EXPECT_TRUE(cmd2);

  // Without a city there is nothing to rename.
  Model none = at(settingsModel(), SettingsRow::Language);
  EXPECT_FALSE(send(std::move(none), testing::key("l")).second);
}

TEST_F(SettingsTest, RefreshChangeRestartsTheLoopOnlyWithACity) {
  Model m = at(settingsModel("Oslo"), SettingsRow::WeatherRefresh);
  m.weatherRefreshMinutes = 10;
  // Read now, because the model is moved into send below.
  const int seq = m.weatherRefreshSeq;
  auto [next, cmd] = send(std::move(m), testing::key("l"));
  // The tick carries the number of the loop it belongs to. Raising the number with each change
  // lets a tick left over from the old interval be told from the new one.
  EXPECT_EQ(next.weatherRefreshSeq, seq + 1);
  auto t = ticks(cmd);
  ASSERT_EQ(t.size(), 1u);
  // The new interval is used at once: 10 minutes plus one step gives a first tick after 11.
  EXPECT_EQ(t[0].first, std::chrono::minutes(11));
  EXPECT_EQ(std::get<weatherRefreshTickMsg>(t[0].second).seq, seq + 1);

  Model none = at(settingsModel(), SettingsRow::WeatherRefresh);
  EXPECT_FALSE(send(std::move(none), testing::key("l")).second);
}

TEST_F(SettingsTest, SwitchesFlipWithEveryKeyAndAreSaved) {
  struct Case {
    SettingsRow row;
    std::string key;
    std::function<bool(const Model&)> value;
    std::function<bool(const db::AppSettings&)> file;
    std::string on, off;
  };
  // Each row is tried with a different key, since enter, space and both arrows flip a switch.
  const Case cases[] = {
      {SettingsRow::AutoBackup, "enter", [](const Model& m) { return m.autoBackup; },
       [](const db::AppSettings& s) { return s.AutoBackup; },
       "Auto-backup enabled (runs on startup).", "Auto-backup disabled."},
      {SettingsRow::Transparent, " ", [](const Model& m) { return m.transparent; },
       [](const db::AppSettings& s) { return s.TransparentMode; }, "Transparent mode enabled.",
       "Transparent mode disabled."},
      {SettingsRow::FastBoot, "h", [](const Model& m) { return m.fastBoot; },
       [](const db::AppSettings& s) { return s.FastBoot; },
       "Fastboot enabled (next start opens plants immediately).",
       "Fastboot disabled (splash and animations on startup)."},
      {SettingsRow::WeekStart, "l",
       [](const Model& m) { return m.weekStart == model::WeekStart::Monday; },
       [](const db::AppSettings& s) { return s.WeekStart == model::WeekStart::Monday; },
       "Week starts on Monday", "Week starts on Sunday"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    Model m = at(settingsModel(), c.row);
    // The starting value is read and not assumed, as some switches are on by default; the expected
    // status follows from it.
    const bool before = c.value(m);
    m = press(std::move(m), c.key);
    EXPECT_EQ(c.value(m), !before);
    EXPECT_EQ(c.file(saved()), !before);
    EXPECT_EQ(m.status, before ? c.off : c.on);
    if (c.row == SettingsRow::Transparent) {
      // The styles keep their own flag outside the model, so the key has to change both or the
      // screen would not match the setting.
      EXPECT_EQ(transparentMode(), !before);
    }
    // A second press brings the model and the file back to where they began, so the next case
    // starts from unchanged settings.
    m = press(std::move(m), "l");
    EXPECT_EQ(c.value(m), before);
    EXPECT_EQ(c.file(saved()), before);
  }
}

TEST_F(SettingsTest, OtherKeysChangeNothingAndBOpensTheBackup) {
  // The City row is left out because enter and c open the search there. The switches are left out
  // because enter and space flip them.
  for (SettingsRow row : {SettingsRow::Language, SettingsRow::WeatherRefresh,
                          SettingsRow::DefaultInterval, SettingsRow::FallbackTemp}) {
    Model m = at(settingsModel(), row);
    const std::string before = fileText();
    auto [next, cmd] = keys(std::move(m), {"enter", " ", "c", "x"});
    EXPECT_FALSE(cmd);
    EXPECT_EQ(next.status, "");
    EXPECT_FALSE(next.settings.citySelecting);
    // The text is compared byte for byte, so even a save with the same values but another layout
    // would show.
    EXPECT_EQ(fileText(), before);
  }
  Model m = at(settingsModel(), SettingsRow::Transparent);
  m.status = "old";
  // The backup key works from a row that has nothing to do with backups, and opening the dialog
  // clears the old status.
  m = press(std::move(m), "b");
  EXPECT_EQ(m.overlay(), Overlay::BackupConfirm);
  EXPECT_EQ(m.status, "");
}

TEST_F(SettingsTest, SaveFailureGoesToTheErrorScreen) {
  Model m = at(settingsModel(), SettingsRow::AutoBackup);
  std::filesystem::remove(dir_ / "settings.toml");
  // A directory with the file's name makes the save fail whatever the user's permissions are. The
  // file has to go first, since a directory cannot be created over it.
  std::filesystem::create_directory(dir_ / "settings.toml");
  m = press(std::move(m), "enter");
  EXPECT_TRUE(m.err);
  EXPECT_TRUE(m.autoBackup);  // the change stays for this run
  // The status stays empty, so the success text is not shown next to the error.
  EXPECT_EQ(m.status, "");
}

// A file that does not read is never replaced: the change stays for this
// run, and the line under the content says why.
TEST_F(SettingsTest, UnreadableFileKeepsTheChangeForThisRunAndSaysWhy) {
  Model m = at(settingsModel(), SettingsRow::AutoBackup);
  // Written after the model was loaded, so the problem first appears during the save. The
  // temporary stream closes at the end of the statement, which puts the text on disk before the
  // key press.
  std::ofstream(dir_ / "settings.toml") << "language = [oops\n";
  m = press(std::move(m), "enter");
  // Unlike a failed write, this does not lead to the error screen: the switch reports success and
  // the reason goes to settingsProblem.
  EXPECT_FALSE(m.err) << m.err.message();
  EXPECT_TRUE(m.autoBackup);
  EXPECT_EQ(m.status, "Auto-backup enabled (runs on startup).");
  EXPECT_EQ(fileText(), "language = [oops\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.toml.broken"));
  ASSERT_TRUE(m.settingsProblem);
  EXPECT_NE(m.settingsProblem.message().find("settings.toml: line 1"), std::string::npos)
      << m.settingsProblem.message();
  const std::string screen = term::ansi::Strip(View(m));
  EXPECT_NE(screen.find("⚠ The settings file does not read"), std::string::npos) << screen;
}

TEST_F(SettingsTest, CitySearchStartsFromTheSavedName) {
  Model m = at(settingsModel("Moscow"), SettingsRow::City);
  auto [searching, cmd] = send(std::move(m), testing::key("enter"));
  EXPECT_TRUE(searching.settings.citySelecting);
  EXPECT_EQ(searching.settings.cityInput, "Moscow");
  // Run only for its effect on the recorded calls. Opening the search with a name already filled
  // in looks it up without waiting for typing.
  runCommands(cmd);
  EXPECT_EQ(weather_->calls().back(), "search Moscow en 8");

  // Typing adds to the saved name at its end; it does not replace it.
  Model more = typed(std::move(searching), "a");
  EXPECT_EQ(more.settings.cityInput, "Moscowa");

  // "c" starts it too; an empty input gets no search.
  Model empty = at(settingsModel(), SettingsRow::City);
  auto [e, none] = send(std::move(empty), testing::key("c"));
  EXPECT_TRUE(e.settings.citySelecting);
  EXPECT_FALSE(none);
}

TEST_F(SettingsTest, CitySearchKeys) {
  Model m = at(settingsModel(), SettingsRow::City);
  m = press(std::move(m), "enter");

  // One rune: no search, no suggestions.
  m.settings.cityCandidates = {city("Old")};
  // The empty message adds no text, so the input holds one rune after ж. The limit counts runes: ж
  // is two bytes and still gets no search.
  auto [one, noSearch] = send(typed(std::move(m), ""), testing::key("ж"));
  EXPECT_FALSE(noSearch);
  EXPECT_TRUE(one.settings.cityCandidates.empty());

  // The space key types a space, as pasted text does.
  auto [still, spaced] = send(std::move(one), testing::key(" "));
  EXPECT_EQ(still.settings.cityInput, "ж ");
  // The space counts as the second rune, so this input is already long enough for a search.
  EXPECT_TRUE(spaced);
  // Control characters are dropped from a paste and spaces are kept: "ж " plus "d b" and an escape
  // byte gives "ж d b".
  auto [pasted, search] = send(std::move(still), term::PasteMsg{U"d b\x1b"});
  EXPECT_EQ(pasted.settings.cityInput, "ж d b");
  EXPECT_TRUE(search);
  EXPECT_EQ(send(pasted, term::PasteMsg{U" "}).first.settings.cityInput,
            "ж d b ");  // a space alone too

  // Backspace: a search while two runes stay, none below.
  auto [back, again] = send(std::move(pasted), testing::key("backspace"));
  EXPECT_EQ(back.settings.cityInput, "ж d ");
  EXPECT_TRUE(again);
  // ctrl+h deletes like backspace. The input goes from "ж d " to "ж d", then "ж ", then "ж"; the
  // command returned belongs to the last press, when one rune is left.
  auto [shorter, gone] = keys(std::move(back), {"ctrl+h", "backspace", "backspace"});
  EXPECT_EQ(shorter.settings.cityInput, "ж");
  EXPECT_FALSE(gone);

  // Digits and q are letters here, "?" too; tab still switches tabs and ctrl+c quits.
  auto [digits, more] = keys(std::move(shorter), {"2", "q", "?"});
  EXPECT_EQ(digits.settings.cityInput, "ж2q?");
  EXPECT_EQ(digits.tab, Tab::Settings);
  EXPECT_FALSE(digits.help.open);
  EXPECT_TRUE(isQuit(send(digits, testing::key("ctrl+c")).second));
  // Leaving the tab does not end the search, so it is still open on return.
  Model other = press(std::move(digits), "tab");
  EXPECT_EQ(other.tab, Tab::About);
  EXPECT_TRUE(other.settings.citySelecting);
}

TEST_F(SettingsTest, CitySearchAnswers) {
  Model m = at(settingsModel("Moscow"), SettingsRow::City);
  m = typed(press(std::move(m), "enter"), "XY");
  // Set by hand, so no search belongs to this text and the answers below can be given in a chosen
  // order. It also differs from the saved name, which Esc must bring back.
  m.settings.cityInput = "Osl";

  // A late answer for an older input is dropped.
  m = send(std::move(m), citySearchLoadedMsg{"Os", {city("Osaka")}, {}}).first;
  EXPECT_TRUE(m.settings.cityCandidates.empty());
  // The current one is taken, with surrounding spaces ignored.
  m = send(std::move(m),
           citySearchLoadedMsg{" Osl ", {city("Oslo", "Oslo", "Norway"), city("Osl")}, {}})
          .first;
  ASSERT_EQ(m.settings.cityCandidates.size(), 2u);
  m = press(std::move(m), "down");
  m = press(std::move(m), "down");
  // Two suggestions, and the second press stays on index 1: this list stops at its ends, while the
  // rows of the tab wrap round.
  EXPECT_EQ(m.settings.cityCursor, 1);
  m = press(press(std::move(m), "up"), "up");
  EXPECT_EQ(m.settings.cityCursor, 0);

  // A failure clears the list and says so.
  m = send(std::move(m), citySearchLoadedMsg{"Osl", {}, Error::New("timeout")}).first;
  EXPECT_EQ(m.status, "City search failed. Check internet connection.");
  EXPECT_TRUE(m.settings.cityCandidates.empty());

  // Enter without suggestions keeps the search open.
  const std::string before = fileText();
  // The list is empty after the failure, so there is nothing to choose, and the file must stay as
  // it was.
  auto [open, none] = send(std::move(m), testing::key("enter"));
  EXPECT_TRUE(open.settings.citySelecting);
  EXPECT_FALSE(none);
  EXPECT_EQ(fileText(), before);

  // Esc restores the saved name.
  Model left = press(std::move(open), "esc");
  EXPECT_FALSE(left.settings.citySelecting);
  EXPECT_EQ(left.settings.cityInput, "Moscow");
}

TEST_F(SettingsTest, ChoosingASuggestionSavesAndLoadsTheWeather) {
  Model m = at(settingsModel("Moscow"), SettingsRow::City);
  m.weatherAppliedDayKey = "2026-05-01";
  // The day is set in the model and in the file, as both must be emptied when the city changes.
  // The setter returns an error, so false means it worked.
  ASSERT_FALSE(store_->SetWeatherPrecipAppliedDay("2026-05-01"));
  m = press(std::move(m), "enter");
  // A hostile service: escape sequences and wide characters in the names.
  const model::Location evil = city("Tō\x1b[31mkyō'東京", "東京都", "Japan\x07");
  // The query equals the saved name that filled the input, otherwise the answer would be dropped
  // as late.
  m = send(std::move(m), citySearchLoadedMsg{"Moscow", {city("Oslo"), evil}, {}}).first;
  expectSafeScreen(m);
  EXPECT_NE(Strip(View(m)).find("› Oslo"), std::string::npos);

  // The cursor starts on Oslo; one step down selects the hostile name.
  auto [chosen, cmd] = keys(std::move(m), {"down", "enter"});
  EXPECT_FALSE(chosen.settings.citySelecting);
  EXPECT_TRUE(chosen.settings.cityCandidates.empty());
  // The name is kept exactly as it came, in the input, the status and the file. It is made fit for
  // the terminal when drawn, which is why the screen is checked again at the end.
  EXPECT_EQ(chosen.settings.cityInput, evil.Name);
  EXPECT_TRUE(chosen.weatherLoading);
  EXPECT_EQ(chosen.weatherAppliedDayKey, "");
  EXPECT_EQ(chosen.status, "City selected: " + evil.DisplayName());
  db::AppSettings s = saved();
  EXPECT_EQ(s.WeatherCity.Name, evil.Name);
  EXPECT_EQ(s.WeatherPrecipAppliedDay, "");
  // The name holds an apostrophe and an escape byte, so it cannot be a plain single-quoted TOML
  // string; the expected text is built with the writer's own quoting function.
  EXPECT_NE(fileText().find("name = " + db::formatTOMLString(evil.Name) + "\n"), std::string::npos);
  ASSERT_NE(find<weatherLoadedMsg>(runCommands(cmd)), nullptr);
  EXPECT_EQ(weather_->calls().back(), "current " + evil.Name);
  expectSafeScreen(chosen);
}

TEST_F(SettingsTest, TabDrawsRowsDescriptionAndPaths) {
  Model m = at(settingsModel("Oslo"), SettingsRow::AutoBackup);
  m.lang = model::Language::English;
  m.weatherRefreshMinutes = 15;
  m.defaultIntervalDays = 9;
  m.autoBackup = true;
  // Stripped, so the expected texts can be compared without styling. A leading ">" marks the
  // selected row and the others start with two spaces.
  const std::string body = Strip(renderSettingsTab(m));
  for (const char* want :
       {"⚙ Settings", "  Language: < English >", "  City: Oslo", "  Weather refresh: < 15 min >",
        "  Default watering interval: < 9 days >", "  Fallback temperature: < 22.0°C >",
        "> Auto-backup: ● Yes  ○ No", "  Transparent mode: ○ Yes  ● No", "  Fastboot: ● Yes  ○ No",
        "  Copy the database and settings.toml to backup files on each startup.",
        "  Database: ", "  Backup: ", "  Config: ", "  Config backup: "}) {
    EXPECT_NE(body.find(want), std::string::npos) << want << "\n" << body;
  }
  EXPECT_NE(body.find((dir_ / "settings.toml").string()), std::string::npos);
  // The selected row is bright and bold, the others dim.
  const std::string styled = renderSettingsTab(m);
  // The expected text goes through the same style function as the tab, so this checks which style
  // a row gets and not its colour codes.
  EXPECT_NE(styled.find(settingsRowStyle(true).Render("> Auto-backup: ")), std::string::npos);
  EXPECT_NE(styled.find(settingsRowStyle(false).Render("  Language: < English >")),
            std::string::npos);

  // During the search: the input, the suggestions and one empty line.
  m.settings.citySelecting = true;
  // An input of spaces alone counts as empty, so the placeholder is drawn in its place.
  m.settings.cityInput = "  ";
  m.settings.cityCandidates = {city("Oslo", "", "Norway"), city("Oslob")};
  m.settings.cityCursor = 1;
  std::vector<std::string> lines = splitLines(Strip(renderSettingsTab(m)));
  // Hides the fixture's at inside this test. It gives the index of the first line holding the
  // text, or -1.
  auto at = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  };
  // This shows that the line exists; the checks below only compare distances from one line to the
  // next, and a distance of 2 leaves one empty line between.
  EXPECT_GE(at("City: type city name..."), 0);
  EXPECT_EQ(at("Suggestions:"), at("City: type city name...") + 1);
  EXPECT_EQ(at("  Oslo, Norway"), at("Suggestions:") + 1);
  EXPECT_EQ(at("› Oslob"), at("Suggestions:") + 2);
  EXPECT_EQ(at("Weather refresh:"), at("› Oslob") + 2);

  // Russian, at 80 columns: the description is wrapped to the header width
  // and every line keeps the two-space indent.
  m.lang = model::Language::Russian;
  m.width = 80;
  m.settings.cursor = static_cast<int>(SettingsRow::Transparent);
  const std::string ru = Strip(renderSettingsDescriptionRow(m));
  EXPECT_EQ(ru,
            "  Отключает фоновые цвета интерфейса, чтобы фон терминала просвечивался\n  (удобно в "
            "тайловых WM).");
  // One past the last row: a cursor outside the list gives no description and no failure.
  m.settings.cursor = kSettingsRows;
  EXPECT_EQ(renderSettingsDescriptionRow(m), "");
}

// Needs neither a store nor a model, as the row is built from its arguments alone.
TEST(SettingsInfoRow, LongPathsAreCutUnlessTheLabelLeavesNoRoom) {
  const std::string path = "/home/someone/with/a/rather/long/path/.config/vesk/data.db";
  struct Case {
    int width;
    std::string want;
  };
  // The indent, the label, the colon and the space take 12 columns. At 40 the path gets 28, the
  // ellipsis included. At 17 it gets 5, which is still cut to "/hom…", but at 16 only 4 are left
  // and the path is written whole, past the width.
  for (const Case& c :
       {Case{40, "  Database: /home/someone/with/a/rather…"}, Case{200, "  Database: " + path},
        Case{16, "  Database: " + path}, Case{17, "  Database: /hom…"}}) {
    EXPECT_EQ(Strip(renderSettingsInfoPathRow("Database", path, c.width)), c.want) << c.width;
  }
  // The escape byte is replaced by one visible character and the rest of the sequence stays as
  // plain text, so the terminal does not act on it.
  EXPECT_EQ(Strip(renderSettingsInfoPathRow("Database", "/tmp/\x1b[2J", 80)),
            "  Database: /tmp/\uFFFD[2J");
}

}  // namespace
}  // namespace vesk::tui
