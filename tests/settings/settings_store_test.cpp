// The settings file as the Store keeps it: created, normalised on read,
// rewritten by the setters, and moved out of an older database.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/settings.hpp"
#include "db/settings_toml.hpp"
#include "db/store.hpp"
#include "fixtures.hpp"

namespace vesk::db {
namespace {

// Two records are the same when they write the same file.
std::string asFile(const AppSettings& s) { return renderSettingsFile(fileFromSettings(s)); }

// Exercises settings.toml through the Store's readers and setters and compares the result with the
// whole file expected, mostly by rendering an expected AppSettings with asFile. Tests of reading
// and rewriting put a text in place with writeFile and then call the Store, which has to pick up
// the change. Tests of the older format create a settings table in data.db before the first
// open(), because the move into the file happens while the Store opens.
class SettingsStoreTest : public vesk::testing::StoreDirTest {
 protected:
  // The fixed umask makes the mode of new files predictable: 0666 or 0644 requested both end as
  // 0644, whatever the caller's shell had set.
  void SetUp() override {
    StoreDirTest::SetUp();
    ::umask(022);
  }
};

TEST_F(SettingsStoreTest, FirstReadCreatesTheDefaultFile) {
  Store& store = open();
  EXPECT_EQ(store.SettingsFilePath(), settingsPath());
  // Opening the Store does not write the file; the LoadSettings below does.
  ASSERT_FALSE(exists(settingsPath()));

  SettingsRead s = store.LoadSettings();
  ASSERT_FALSE(s.warning) << s.warning.message();
  EXPECT_EQ(asFile(s.values), asFile(defaultAppSettings()));
  // The check above renders both sides with the same writer, so a change in the writer would go
  // unseen there. This one compares with text spelled out by hand.
  EXPECT_EQ(readFile(settingsPath()), vesk::testing::kDefaultSettingsFile);
  struct stat st {};
  ASSERT_EQ(::stat(settingsPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Each case starts from the defaults and its function sets only what should differ, so an empty
// function means that the text must change nothing.
TEST_F(SettingsStoreTest, ValuesAreNormalisedOnReadAndTheFileIsLeftAlone) {
  struct Case {
    std::string text;
    std::function<void(AppSettings&)> expect;
  } cases[] = {
      {"language = ' EN '\n", [](AppSettings& s) { s.Language = model::Language::English; }},
      {"language = 'de'\n", [](AppSettings&) {}},
      {"default_interval_days = 0\nweather_refresh_minutes = 0\n", [](AppSettings&) {}},
      {"default_interval_days = 400\nweather_refresh_minutes = 1441\n", [](AppSettings&) {}},
      {"default_interval_days = 9999999999\nweather_refresh_minutes = -9999999999\n",
       [](AppSettings&) {}},
      {"default_interval_days = 365\nweather_refresh_minutes = 1440\n",
       [](AppSettings& s) {
         // 365 and 1440 are the upper limits and are accepted. 400 and 1441 in the case before
         // last fall back to the defaults 7 and 10 and are not clamped.
         s.DefaultIntervalDays = 365;
         s.WeatherRefreshMinutes = 1440;
       }},
      {"auto_backup = true\nfast_boot = true\nweather_precip_applied_day = ' 2024-05-01 '\n",
       [](AppSettings& s) {
         s.AutoBackup = true;
         s.FastBoot = true;
         // The spaces around the day in the file are trimmed.
         s.WeatherPrecipAppliedDay = "2024-05-01";
       }},
      {"[model]\nwater_soon_percent = 0.0\npostpone_suggest_after = 0\n", [](AppSettings&) {}},
      {"fallback_temp_c = 18.0\n", [](AppSettings& s) { s.Model.FallbackTempC = 18; }},
      {"fallback_temp_c = 18.0\n[model]\nfallback_temp_c = 25\n",
       [](AppSettings& s) { s.Model.FallbackTempC = 25; }},
      {"fallback_temp_c = 45.0\n", [](AppSettings&) {}},
      {"[model]\npostpone_suggest_after = 5\n[model.rain]\nlight_mm = 12.0\nheavy_mm = 11.0\n",
       [](AppSettings& s) {
         s.Model.PostponeSuggestAfter = 5;
         s.Model.Rain.LightMM = 12;
         s.Model.Rain.HeavyMM = 10;  // not above light rain: the default, as the model repairs it
       }},
      {"[weather_city]\nname = '   '\nadmin1 = 'Nowhere'\nlatitude = 1.5\n", [](AppSettings&) {}},
      {"[weather_city]\nname = '\u00a0'\n", [](AppSettings&) {}},
      {"[weather_city]\nname = ' Oslo '\ncountry = 'Norway '\nlatitude = 59.91\n"
       "longitude = 10.75\ntimezone = ' Europe/Oslo'\n",
       [](AppSettings& s) {
         // A named city replaces the default as a whole: admin1, absent from the text, becomes
         // empty and does not stay Moscow. A blank name, as in the two cases above, discards the
         // entire table, coordinates included.
         s.WeatherCity = model::Location{"Oslo", "", "Norway", 59.91, 10.75, "Europe/Oslo"};
       }},
      {"[weather_api]\ngeocoding_url = ' http://127.0.0.1:9000 '\n",
       [](AppSettings& s) { s.WeatherGeocodingURL = "http://127.0.0.1:9000"; }},
  };
  Store& store = open();
  // One Store serves all the cases, so LoadSettings has to read the file anew each time.
  for (const Case& c : cases) {
    writeFile(settingsPath(), c.text);
    AppSettings want = defaultAppSettings();
    c.expect(want);
    SettingsRead got = store.LoadSettings();
    ASSERT_FALSE(got.warning) << c.text << got.warning.message();
    EXPECT_EQ(asFile(got.values), asFile(want)) << c.text;
    // The corrected values stay in memory; reading must not write them back over the user's text.
    EXPECT_EQ(readFile(settingsPath()), c.text);
  }
}

TEST_F(SettingsStoreTest, SettersRewriteTheWholeFileKeepingOtherValues) {
  Store& store = open();
  writeFile(settingsPath(),
            "language = 'en'\n[weather_city]\nname = 'Oslo'\ntimezone = 'Europe/Oslo'\n");
  ASSERT_FALSE(store.SetFastBoot(true));
  ASSERT_FALSE(store.SetAutoBackup(true));
  ASSERT_FALSE(store.SetTransparentMode(true));
  ASSERT_FALSE(store.SetWeatherPrecipAppliedDay("  2024-06-01 "));

  AppSettings want = defaultAppSettings();
  want.Language = model::Language::English;
  // The file names no coordinates, so they become 0 and do not keep those of the default city.
  want.WeatherCity = model::Location{"Oslo", "", "", 0, 0, "Europe/Oslo"};
  want.FastBoot = want.AutoBackup = want.TransparentMode = true;
  want.WeatherPrecipAppliedDay = "2024-06-01";
  // Holds only if each setter starts from what the one before it wrote; a setter working from
  // older values would undo an earlier change.
  EXPECT_EQ(readFile(settingsPath()), asFile(want));
  Result<bool> autoBackup = store.GetAutoBackup();
  EXPECT_TRUE(autoBackup.value_or(false));
}

// The notification command is written only when the user chose another one,
// and a value of the wrong kind is -notify's problem alone: the file still
// reads, and a rewrite keeps the value where the user can correct it.
TEST_F(SettingsStoreTest, NotifyCommandIsWrittenOnlyWhenChosenAndAWrongKindSurvivesARewrite) {
  Store& store = open();
  struct Case {
    std::string text;
    // What the reader should return: the listed words, or the default command when the value is of
    // the wrong kind. An empty list counts as a choice and stays empty.
    std::vector<std::string> words;
    // The unusable value as TOML text, empty when the value can be used. A [notify_command] table
    // comes back in its inline form, { program = 'x' }.
    std::string invalid;
    // Empty in the first case because its words equal the default, so the line is dropped although
    // the user had written it.
    std::string written;  // the line after a rewrite; empty for none
  } cases[] = {
      {"notify_command = ['notify-send', '--app-name=vesk']\n", DefaultNotifyCommand(), "", ""},
      {"notify_command = ['mail', '-s', \"it's\"]\n",
       {"mail", "-s", "it's"},
       "",
       "notify_command = ['mail', '-s', \"it's\"]"},
      {"notify_command = []\n", {}, "", "notify_command = []"},
      {"notify_command = 42\n", DefaultNotifyCommand(), "42", "notify_command = 42"},
      {"notify_command = 'curl -d hi'\n", DefaultNotifyCommand(), "'curl -d hi'",
       "notify_command = 'curl -d hi'"},
      {"[notify_command]\nprogram = 'x'\n", DefaultNotifyCommand(), "{ program = 'x' }",
       "notify_command = { program = 'x' }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The language line goes first because the last case opens a table, and a key after that
    // header would belong to the table.
    writeFile(settingsPath(), "language = 'en'\n" + c.text);
    SettingsRead read = store.LoadSettings();
    ASSERT_FALSE(read.warning) << read.warning.message();
    EXPECT_EQ(read.values.NotifyCommand, c.words);
    EXPECT_EQ(read.values.NotifyCommandInvalid, c.invalid);

    // Changes an unrelated value just to force a rewrite of the file.
    ASSERT_FALSE(store.SetFastBoot(true));
    std::string file = readFile(settingsPath());
    const std::string before = "weather_precip_applied_day = ''\n";
    if (c.written.empty()) {
      EXPECT_EQ(file.find("notify_command"), std::string::npos) << file;
    } else {
      // The position matters as well as the text: a top-level key written after the [model] header
      // would be read as part of that table.
      EXPECT_NE(file.find(before + c.written + "\n\n[model]\n"), std::string::npos) << file;
    }
    // Reads the rewritten file, so a wrong kind must still be reported as such and not turn into
    // the default for good.
    SettingsRead again = store.LoadSettings();
    ASSERT_FALSE(again.warning) << again.warning.message();
    EXPECT_EQ(again.values.NotifyCommand, c.words);
    EXPECT_EQ(again.values.NotifyCommandInvalid, c.invalid);
  }
}

TEST_F(SettingsStoreTest, SettersApplyTheirValueRules) {
  Store& store = open();
  // The newlines on both sides force whole lines to match, so "weather_refresh_minutes = 1" is not
  // found in "weather_refresh_minutes = 1440". The argument may span several lines to pin down
  // where a key stands.
  auto fileHas = [&](const std::string& line) {
    return readFile(settingsPath()).find("\n" + line + "\n") != std::string::npos;
  };
  // This setter clamps to 1–1440, so 5000 becomes 1440 and -3 becomes 1, whereas the reader
  // replaces an out-of-range value in the file with the default.
  ASSERT_FALSE(store.SetWeatherRefreshMinutes(5000));
  EXPECT_TRUE(fileHas("weather_refresh_minutes = 1440"));
  ASSERT_FALSE(store.SetWeatherRefreshMinutes(-3));
  EXPECT_TRUE(fileHas("weather_refresh_minutes = 1"));
  // Here an out-of-range value is not clamped: 500 becomes the default 7, not 365.
  ASSERT_FALSE(store.SetDefaultIntervalDays(500));
  EXPECT_TRUE(fileHas("default_interval_days = 7"));
  ASSERT_FALSE(store.SetDefaultIntervalDays(30));
  EXPECT_TRUE(fileHas("default_interval_days = 30"));

  // 45 is above the limit of 40, so the default 22 is written.
  ASSERT_FALSE(store.SetFallbackTempC(45));
  EXPECT_TRUE(fileHas("[model]\nfallback_temp_c = 22.0"));
  // The file has two keys of this name. The setter changes the one under [model] and leaves the
  // top-level one at 0.0, which the reader uses only when [model] has none.
  EXPECT_TRUE(fileHas("fallback_temp_c = 0.0\nweather_refresh_minutes = 1"));
  ASSERT_FALSE(store.SetFallbackTempC(18.5));
  EXPECT_TRUE(fileHas("[model]\nfallback_temp_c = 18.5"));
  EXPECT_EQ(store.LoadSettings().values.Model.FallbackTempC, 18.5);

  // The language is stored as given and understood on reading.
  ASSERT_FALSE(store.SetLanguage("EN"));
  EXPECT_TRUE(fileHas("language = 'EN'"));
  EXPECT_EQ(store.LoadSettings().values.Language, model::Language::English);
}

TEST_F(SettingsStoreTest, CityWithAnApostropheIsDoubleQuotedAndReadsBack) {
  Store& store = open();
  model::Location city{"Val-d'Or", "Quebec", "Canada", 48.1, -77.78, "America/Toronto"};
  ASSERT_FALSE(store.SetWeatherCity(city, ""));
  // A single-quoted TOML string has no escapes and so cannot hold an apostrophe; the writer has to
  // switch to double quotes.
  EXPECT_NE(readFile(settingsPath()).find("\nname = \"Val-d'Or\"\n"), std::string::npos);
  model::Location back = store.LoadSettings().values.WeatherCity;
  EXPECT_EQ(back.Name, city.Name);
  // An exact comparison, so the coordinates must be written with enough digits to read back as the
  // same number.
  EXPECT_EQ(back.Latitude, city.Latitude);
  EXPECT_EQ(back.Longitude, city.Longitude);
  EXPECT_EQ(back.Timezone, city.Timezone);
}

// A file that does not read is the user's to mend: the defaults are used,
// the problem is kept for the dashboard to show, and no setter replaces the
// file (the conditional ones included) until it reads again.
TEST_F(SettingsStoreTest, UnparsableFileGivesDefaultsAndNoSetterReplacesIt) {
  Store& store = open();
  EXPECT_FALSE(store.SettingsProblem());
  const std::string broken = "language = 'en'\nauto_backup = tru\nnotify_command = ['mine']\n";
  writeFile(settingsPath(), broken);

  SettingsRead s = store.LoadSettings();
  EXPECT_TRUE(s.warning);
  EXPECT_NE(s.warning.message().find("settings.toml: line 2"), std::string::npos)
      << s.warning.message();
  EXPECT_EQ(store.SettingsProblem().message(), s.warning.message());
  EXPECT_EQ(asFile(s.values), asFile(defaultAppSettings()));
  // The single getter gives the error, not a default, and leaves the fallback to its caller
  // through value_or.
  Result<bool> autoBackup = store.GetAutoBackup();
  EXPECT_FALSE(autoBackup.has_value());
  EXPECT_FALSE(autoBackup.value_or(false));

  // All three calls run before the loop body starts. Even renaming a city to itself must report
  // the unreadable file and not succeed as a change of nothing.
  for (Error e : {store.SetFastBoot(true), store.SetWeatherPrecipAppliedDay("2026-01-01|x|0,0"),
                  store.RenameWeatherCity(defaultWeatherCity(), defaultWeatherCity(), "")}) {
    EXPECT_EQ(e.message(), s.warning.message());
  }
  EXPECT_EQ(readFile(settingsPath()), broken);
  // No copy is set aside either, since the user's file stays where it is.
  EXPECT_FALSE(std::filesystem::exists(settingsPath() + ".broken"));

  // Mended by hand: the next setter finds it readable, and the problem is gone.
  writeFile(settingsPath(), "language = 'en'\n");
  // Nothing calls LoadSettings after the mending, so the setter itself has to read the file again
  // and clear the stored problem.
  ASSERT_FALSE(store.SetFastBoot(true));
  EXPECT_FALSE(store.SettingsProblem());
  AppSettings want = defaultAppSettings();
  want.Language = model::Language::English;
  want.FastBoot = true;
  EXPECT_EQ(readFile(settingsPath()), asFile(want));
}

TEST_F(SettingsStoreTest, RewriteKeepsTheFilesModeAndLinkAndLeavesNoTemporaries) {
  Store& store = open();
  std::filesystem::create_directories(path("dotfiles"));
  writeFile(path("dotfiles/vesk.toml"), "fast_boot = true\n");
  ::chmod(path("dotfiles/vesk.toml").c_str(), 0600);
  // The target is relative and resolves from the link's own directory, root_.
  std::filesystem::create_symlink("dotfiles/vesk.toml", settingsPath());

  ASSERT_FALSE(store.SetAutoBackup(true));
  // Renaming a new file onto the link's path would replace the link and leave the real file stale,
  // so the write has to go to the target.
  EXPECT_TRUE(std::filesystem::is_symlink(settingsPath()));
  AppSettings s = store.LoadSettings().values;
  EXPECT_TRUE(s.FastBoot);
  EXPECT_TRUE(s.AutoBackup);
  struct stat st {};
  ASSERT_EQ(::stat(path("dotfiles/vesk.toml").c_str(), &st), 0);
  // A newly created file would get 0644 under this umask; 0600 shows that the old mode was carried
  // over.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Looks in both places, because a temporary could be left beside the link or beside its target.
  for (const auto& dir : {root_, path("dotfiles")}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
  }
}

// The whole text is compared after trimming and without regard to case: " ON" counts and "yes
// please" does not. Anything unknown, such as "y" or "enabled", is simply false.
TEST_F(SettingsStoreTest, ParseBoolSettingAcceptsTheUsualYes) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {{"Yes ", true}, {" ON", true},      {"1", true},
               {"TRUE", true}, {"enabled", false}, {"0", false},
               {"", false},    {"y", false},       {"yes please", false}};
  for (const Case& c : cases) EXPECT_EQ(parseBoolSetting(c.text), c.want) << c.text;
}

TEST_F(SettingsStoreTest, LegacyTableMovesIntoANewFileAndIsDropped) {
  // Includes rows meant to be passed over: an extra id in the city's JSON and an unknown key with
  // a NULL value must not stop the move.
  execSQL(path("data.db"),
          "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
          "INSERT INTO settings VALUES ('language', ' En');"
          "INSERT INTO settings VALUES ('auto_backup', 'Yes ');"
          "INSERT INTO settings VALUES ('transparent_mode', 'enabled');"
          "INSERT INTO settings VALUES ('fast_boot', '1');"
          "INSERT INTO settings VALUES ('weather_city', '{\"name\":\"Saint Petersburg\","
          "\"admin1\":\"Saint Petersburg\",\"country\":\"Russia\",\"latitude\":59.9386,"
          "\"longitude\":30.3141,\"timezone\":\"Europe/Moscow\",\"id\":498817}');"
          "INSERT INTO settings VALUES ('weather_refresh_minutes', '30');"
          "INSERT INTO settings VALUES ('weather_precip_applied_day', ' 2024-06-01 ');"
          "INSERT INTO settings VALUES ('default_interval_days', '12');"
          "INSERT INTO settings VALUES ('odd', NULL);");
  Store& store = open();

  EXPECT_EQ(queryInt(path("data.db"),
                     "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='settings'"),
            0);
  // TransparentMode is left at its default, false, because the table's 'enabled' is not an
  // accepted yes.
  AppSettings want = defaultAppSettings();
  want.Language = model::Language::English;
  want.AutoBackup = true;
  want.FastBoot = true;
  want.WeatherCity = model::Location{
      "Saint Petersburg", "Saint Petersburg", "Russia", 59.9386, 30.3141, "Europe/Moscow"};
  want.WeatherRefreshMinutes = 30;
  want.WeatherPrecipAppliedDay = "2024-06-01";
  EXPECT_EQ(readFile(settingsPath()), asFile(want));
  EXPECT_EQ(asFile(store.LoadSettings().values), asFile(want));
}

// The table has no primary key, so one setting can have several bad rows. Numbers must be whole
// and fit, which rules out '15min' and the 20-digit value; '0' is out of range and gives the
// default 10; key names are case-sensitive, so 'Language' is ignored.
TEST_F(SettingsStoreTest, LegacyValuesThatDoNotReadKeepTheirDefaults) {
  // Any one row wrongly accepted would move its value off the default.
  execSQL(path("data.db"),
          "CREATE TABLE settings (key TEXT, value TEXT);"
          "INSERT INTO settings VALUES"
          " ('weather_city', 'not json'),"
          " ('weather_city', '{\"name\":\"   \",\"latitude\":1}'),"
          " ('weather_city', '{\"name\":5}'),"
          " ('weather_city', '{\"name\":\"X\",\"latitude\":\"55\"}'),"
          " ('weather_city', '[\"Oslo\"]'),"
          " ('weather_city', '{\"name\":\"Oslo\"} trailing'),"
          " ('weather_city', NULL),"
          " ('weather_refresh_minutes', 'abc'),"
          " ('weather_refresh_minutes', '15min'),"
          " ('weather_refresh_minutes', '99999999999999999999'),"
          " ('weather_refresh_minutes', '0'),"
          " ('Language', 'en'),"
          " ('auto_backup', 'enabled');");
  open();
  EXPECT_EQ(readFile(settingsPath()), asFile(defaultAppSettings()));
}

// The two sources are not merged: auto_backup exists only in the table, yet it is not added to the
// file. The table is dropped all the same, so a later open cannot bring its values back.
TEST_F(SettingsStoreTest, ExistingFileWinsOverTheLegacyTable) {
  const std::string mine = "language = 'en'\n";
  writeFile(settingsPath(), mine);
  execSQL(path("data.db"),
          "CREATE TABLE settings (key TEXT, value TEXT);"
          "INSERT INTO settings VALUES ('language', 'ru'), ('auto_backup', 'true');");
  open();
  EXPECT_EQ(readFile(settingsPath()), mine);
  EXPECT_EQ(queryInt(path("data.db"), "SELECT COUNT(*) FROM sqlite_master WHERE name='settings'"),
            0);
}

TEST_F(SettingsStoreTest, LegacyMigrationThatCannotWriteFailsOpenAndKeepsTheTable) {
  execSQL(path("data.db"),
          "CREATE TABLE settings (key TEXT, value TEXT);"
          "INSERT INTO settings VALUES ('language', 'en');");
  // A link into a missing directory makes the write fail even for root.
  std::filesystem::create_symlink("missing-dir/settings.toml", settingsPath());

  // Calls Store::Open directly because the fixture's open() treats a failure to open as a test
  // failure.
  auto opened = Store::Open(path("data.db"));
  ASSERT_FALSE(opened.has_value());
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // cause after it free.
  EXPECT_EQ(opened.error().message().rfind("migrate legacy settings: ", 0), 0u)
      << opened.error().message();
  // Until the file is written, the table is the only copy of the user's settings, so it may be
  // dropped only after a successful write. Were it gone, queryInt would give -1.
  EXPECT_EQ(queryInt(path("data.db"), "SELECT COUNT(*) FROM settings"), 1);
}

}  // namespace
}  // namespace vesk::db
