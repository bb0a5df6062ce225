// The settings tab in a real terminal: every row changed and found in
// settings.toml at once, the city search against the local weather service,
// a hanging service, and the language switch.

#include "db/settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "db/settings_toml.hpp"
#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

SessionOptions wide() {
  SessionOptions o;
  o.width = 100;
  o.height = 30;
  return o;
}

// Every test here starts the same way: English, the weather already shown.
bool startInEnglish(Session& s) {
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  return s.Start() && s.WaitFor("Moscow: 18.5°C");
}

// The file as the settings writer lays it out for `want`.
std::string written(const db::AppSettings& want) {
  return db::renderSettingsFile(db::fileFromSettings(want));
}

db::AppSettings current(Session& s) {
  db::SettingsRead r = db::loadSettingsFileAt(s.SettingsPath().string());
  EXPECT_FALSE(r.warning) << r.warning.message();
  return r.values;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The screen's words inside the frame, one space apart: a text wrapped over
// lines reads as one.
std::string words(Session& s) {
  std::string out;
  for (const std::string& row : s.Rows()) {
    std::istringstream in(row);
    for (std::string word; in >> word;) {
      if (word == "│" || word == "┃") continue;
      out += word;
      out += ' ';
    }
  }
  return out;
}

TEST(Settings, EveryRowIsSavedAtOnce) {
  Session s(wide());
  ASSERT_TRUE(startInEnglish(s));
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("⚙ Settings"));
  db::AppSettings want = current(s);

  // Each step moves down to its row, waits for the cursor there, then changes it.
  struct Step {
    int down;
    std::string row;
    std::string key;
    std::string status;
    std::string line;  // a line the file must hold
    std::function<void(db::AppSettings&)> change;
  };
  const Step steps[] = {
      {2, "Weather refresh", "l", "Weather refresh interval: 11 min",
       "weather_refresh_minutes = 11\n", [](db::AppSettings& a) { a.WeatherRefreshMinutes = 11; }},
      {1, "Default watering interval", "Right", "Default watering interval: 8 days",
       "default_interval_days = 8\n", [](db::AppSettings& a) { a.DefaultIntervalDays = 8; }},
      {1, "Fallback temperature", "h", "Fallback temperature: 21.0°C", "fallback_temp_c = 21.0\n",
       [](db::AppSettings& a) { a.Model.FallbackTempC = 21; }},
      {1, "Auto-backup", "Enter", "Auto-backup enabled (runs on startup).", "auto_backup = true\n",
       [](db::AppSettings& a) { a.AutoBackup = true; }},
      {1, "Transparent mode", "Space", "Transparent mode enabled.", "transparent_mode = true\n",
       [](db::AppSettings& a) { a.TransparentMode = true; }},
      {1, "Fastboot", "l", "Fastboot disabled (splash and animations on startup).",
       "fast_boot = false\n", [](db::AppSettings& a) { a.FastBoot = false; }},
      {1, "Week starts on", "l", "Week starts on Monday", "week_start = 'monday'\n",
       [](db::AppSettings& a) { a.WeekStart = model::WeekStart::Monday; }},
      {1, "Language", "Left", "Язык переключён на русский", "language = 'ru'\n",
       [](db::AppSettings& a) { a.Language = model::Language::Russian; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    s.Keys(std::vector<std::string>(static_cast<std::size_t>(step.down), "j"));
    ASSERT_TRUE(s.WaitFor("> " + step.row));
    s.Key(step.key);
    ASSERT_TRUE(s.WaitFor(step.status));
    step.change(want);
    const std::string file = s.ReadSettings();
    EXPECT_EQ(file, written(want));
    EXPECT_TRUE(has(file, step.line)) << file;
    EXPECT_TRUE(s.WaitForExactFrame());
  }
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A typo in settings.toml: the dashboard says so from the start (the file,
// the line, what is wrong, and that the defaults are in use), leaves the
// file to its owner whatever it changes itself, and takes it up once mended.
TEST(Settings, AFileThatDoesNotReadIsShownUntilMended) {
  Session s({.width = 120, .height = 30});
  const std::string mended =
      SettingsTOML(s.Weather().URL(), true,
                   "notify_command = ['my-notify']\n\n[weather_city]\nname = 'Oslo'\n"
                   "admin1 = 'Oslo'\ncountry = 'Norway'\nlatitude = 59.91\nlongitude = 10.75\n"
                   "timezone = 'Europe/Oslo'",
                   "en");
  std::string broken = mended;
  broken.replace(broken.find("'en'"), 4, "'en");
  s.WriteSettings(broken);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Панель статуса растений"));  // the defaults: Russian, with the splash
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("⚠ Файл настроек не читается"));
  EXPECT_TRUE(has(words(s),
                  "значения по умолчанию: parse " + s.SettingsPath().string() + ": line 1, column"))
      << Numbered(s.Rows());
  ASSERT_TRUE(s.WaitForExactFrame());

  // The city renamed at the start and a language chosen here stay in this
  // run: the file is neither replaced nor moved aside.
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("> Язык"));
  s.Key("l");
  ASSERT_TRUE(s.WaitFor("Language set to English"));
  ASSERT_TRUE(s.WaitFor("⚠ The settings file does not read; defaults are in use"));
  ASSERT_TRUE(s.WaitForExactFrame());
  EXPECT_EQ(s.ReadSettings(), broken);
  EXPECT_FALSE(fs::exists(s.DataDir() / "settings.toml.broken"));

  // Mended by hand: read within a second, the warning gone, its values in use.
  s.WriteSettings(mended);
  ASSERT_TRUE(s.WaitForGone("does not read"));
  ASSERT_TRUE(s.WaitFor("City: Oslo, Oslo, Norway"));
  ASSERT_TRUE(s.WaitForExactFrame());
  EXPECT_TRUE(has(s.ReadSettings(), "notify_command = ['my-notify']")) << s.ReadSettings();
}

TEST(Settings, CityIsSearchedAndChosen) {
  Session s(wide());
  ASSERT_TRUE(startInEnglish(s));
  // Only after the start-up renaming of the saved city has had its answer.
  ASSERT_TRUE(s.Weather().WaitForRequests("/v1/search", 1));
  s.Weather().SetSearchBody(R"({"results":[
    {"name":"Oslo","admin1":"Oslo","country":"Norway","latitude":59.91,"longitude":10.75,"timezone":"Europe/Oslo"},
    {"name":"Ōsaka 大阪 O'Hare\u001b[31m","admin1":"大阪府","country":"Japan","latitude":34.69,"longitude":135.5,"timezone":"Asia/Tokyo"}]})");
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("> Language"));
  s.Keys({"j", "Enter"});
  ASSERT_TRUE(s.WaitFor("Suggestions:"));  // the saved name is searched at once
  for (int i = 0; i < 6; ++i) s.Key("BSpace");
  ASSERT_TRUE(s.WaitFor("type city name..."));
  s.Type("Os");
  ASSERT_TRUE(s.WaitFor("› Oslo, Oslo, Norway"));
  ASSERT_TRUE(s.WaitForExactFrame());
  // The escape never reaches the screen; the wide characters keep the frame.
  EXPECT_TRUE(has(s.Screen(), "  Ōsaka 大阪 O'Hare[31m, 大阪府, Japan")) << Numbered(s.Rows());

  s.Keys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitFor("City selected: Ōsaka 大阪 O'Hare[31m, 大阪府, Japan"));
  ASSERT_TRUE(s.WaitForGone("Suggestions:"));
  ASSERT_TRUE(s.WaitForExactFrame());
  const db::AppSettings saved = current(s);
  EXPECT_EQ(saved.WeatherCity.Name, "Ōsaka 大阪 O'Hare[31m");
  EXPECT_EQ(saved.WeatherCity.Country, "Japan");
  EXPECT_EQ(saved.WeatherCity.Timezone, "Asia/Tokyo");
  EXPECT_TRUE(has(s.ReadSettings(), "name = \"Ōsaka 大阪 O'Hare[31m\"\n")) << s.ReadSettings();
  EXPECT_TRUE(has(s.ReadSettings(), "weather_precip_applied_day = ''\n")) << s.ReadSettings();
  EXPECT_TRUE(s.Weather().WaitForRequests("/v1/forecast", 2));
  EXPECT_TRUE(s.WaitFor("18.5°C"));
  EXPECT_EQ(s.ScreenWithColors().find("\x1b[31m"), std::string::npos);
}

TEST(Settings, HangingSearchKeepsTypingAliveAndQuitsAtOnce) {
  Session s(wide());
  ASSERT_TRUE(startInEnglish(s));
  s.Weather().SetMode(WeatherServer::Mode::Hang);
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("> Language"));
  s.Key("j");
  ASSERT_TRUE(s.WaitFor("> City"));
  s.Key("c");
  ASSERT_TRUE(s.WaitFor("City: Moscow"));
  s.Type("xyz");
  ASSERT_TRUE(s.WaitFor("City: Moscowxyz"));
  EXPECT_FALSE(has(s.Screen(), "failed")) << Numbered(s.Rows());
  // The latest search gives up at its deadline and says so.
  ASSERT_TRUE(s.WaitFor("City search failed. Check internet connection."));
  s.Type("w");
  ASSERT_TRUE(s.WaitFor("City: Moscowxyzw"));
  s.Key("C-c");  // q would be a letter of the city here
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(Settings, LanguageSwitchRedrawsTheWholeScreen) {
  Session s(wide());
  ASSERT_TRUE(startInEnglish(s));
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("Interface language: Russian or English."));
  s.Key("l");
  ASSERT_TRUE(s.WaitFor("Язык переключён на русский"));
  ASSERT_TRUE(s.WaitForExactFrame());
  const std::string ru = s.Screen();
  for (const char* text : {"Все растения", "⚙ Настройки", "> Язык: < Русский >", "Город: Moscow",
                           "Язык интерфейса: русский или English.",
                           "База данных: ", "Бэкап конфига: ", "h/l изменить значение"}) {
    EXPECT_TRUE(has(ru, text)) << text << "\n" << Numbered(s.Rows());
  }
  for (const char* text : {"All Plants", "Settings", "Language", "Database", "Interface"}) {
    EXPECT_FALSE(has(ru, text)) << text << "\n" << Numbered(s.Rows());
  }
  s.Key("h");
  ASSERT_TRUE(s.WaitFor("Language set to English"));
  ASSERT_TRUE(s.WaitFor("All Plants"));
  EXPECT_TRUE(has(s.Screen(), "> Language: < English >"));
}

}  // namespace
}  // namespace vesk::e2e
