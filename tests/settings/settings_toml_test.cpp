// The settings file's own format: the writer's exact layout and value forms,
// and what the reader accepts or rejects.

#include "db/settings_toml.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "db/settings.hpp"
#include "fixtures.hpp"

namespace vesk::db {
namespace {

// The rendered text is compared byte for byte with the shared fixture, so a change to key order,
// spacing, quoting or a default value fails here even if the reader would still accept the file.
TEST(SettingsWriter, DefaultRecordGivesTheDocumentedFile) {
  EXPECT_EQ(renderSettingsFile(fileFromSettings(defaultAppSettings())),
            vesk::testing::kDefaultSettingsFile);
}

// Three rules are pinned: a whole number still gets ".0", the digits are the fewest that read back
// to the same double (0.1 + 0.2 needs all seventeen), and very large or small magnitudes switch to
// an exponent, so 1e21 stays plain while 1e200 does not.
TEST(SettingsWriter, DecimalsUseTheShortestPlainForm) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::string want;
  } cases[] = {
      {22, "22.0"},
      {0.05, "0.05"},
      {55.7558, "55.7558"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {-3.5, "-3.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1000000000000000000000.0"},
      {1e-7, "0.0000001"},
      {nan, "nan"},
      {inf, "inf"},
      {-inf, "-inf"},
      // Too long for the reader in plain form: the exponent keeps the file readable.
      {1e200, "1e+200"},
      {-2.5e-150, "-2.5e-150"},
  };
  // Comparing text instead of numbers is what lets nan sit in the table and tells -0.0 from 0: as
  // doubles, nan equals nothing and the two zeros are equal.
  for (const Case& c : cases) EXPECT_EQ(formatTOMLFloat(c.value), c.want) << c.value;
}

TEST(SettingsWriter, DecimalsReadBackExactly) {
  // The list includes the ends of the range: DBL_MAX, the smallest normal value negated, and
  // 5e-324, the smallest subnormal. Decoding must not limit latitude to real coordinates, or 1e100
  // would not come back.
  for (double v : {0.1, 1.0 / 3, 55.7558, 37.6173, -122.4194, 1e21, 1e100, 1e-100, DBL_MAX,
                   -DBL_MIN, 5e-324, 1e-7}) {
    std::string text = "[weather_city]\nlatitude = " + formatTOMLFloat(v) + "\n";
    Result<settingsFile> f = decodeSettingsTOML(text, "t");
    ASSERT_TRUE(f.has_value()) << f.error().message();
    EXPECT_EQ(f->WeatherCity.Latitude, v) << text;
  }
}

TEST(SettingsWriter, TextsAreQuotedByContent) {
  struct Case {
    // A std::string, because one value holds a NUL and is built with an explicit length; a C
    // string would end before it.
    std::string value;
    std::string want;
  } cases[] = {
      {"Moscow", "'Moscow'"},
      {"", "''"},
      {"Москва 🌵", "'Москва 🌵'"},
      {R"(say "hi" \)", R"('say "hi" \')"},  // nothing to escape in a literal string
      {"O'Brien", R"("O'Brien")"},
      {"it's \"x\" \\", R"("it's \"x\" \\")"},
      {"a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001F\u007F")"},
      {std::string("nul\0", 4), R"("nul\u0000")"},
      {"a\xff"
       "b",
       R"("a\u00FFb")"},                            // stray byte
      {"\xc0\xaf", R"("\u00C0\u00AF")"},            // overlong form
      {"\xed\xa0\x80", R"("\u00ED\u00A0\u0080")"},  // surrogate
      {"end\xe2\x82", R"("end\u00E2\u0082")"},      // cut sequence
      {"Kraków's \xe2\x82\xac", "\"Kraków's €\""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatTOMLString(c.value), c.want) << c.value;
}

TEST(SettingsWriter, AwkwardTextsSurviveAWholeFileRoundTrip) {
  AppSettings s = defaultAppSettings();
  s.WeatherCity.Name = "L'Aquila";
  s.WeatherCity.Admin1 = "tab\there \"quoted\" back\\slash";
  // The length 10 takes in the nine visible and control characters plus the literal's closing NUL,
  // so the country ends in a NUL that must survive too.
  s.WeatherCity.Country = std::string("ctl\x01\x7f end", 10);
  s.WeatherCity.Timezone = "Europe/Rome";
  s.WeatherPrecipAppliedDay = "2024-05-01";
  Result<settingsFile> back = decodeSettingsTOML(renderSettingsFile(fileFromSettings(s)), "t");
  ASSERT_TRUE(back.has_value()) << back.error().message();
  EXPECT_EQ(back->WeatherCity.Name, s.WeatherCity.Name);
  EXPECT_EQ(back->WeatherCity.Admin1, s.WeatherCity.Admin1);
  EXPECT_EQ(back->WeatherCity.Country, s.WeatherCity.Country);
  // The day has to be written as quoted text: the reader refuses a bare TOML date for this key.
  EXPECT_EQ(back->WeatherPrecipAppliedDay, "2024-05-01");
}

TEST(SettingsWriter, WeatherServiceTableOnlyWhenSet) {
  AppSettings s = defaultAppSettings();
  // Setting one address is enough to bring out the whole table, with the other written as an empty
  // text.
  s.WeatherForecastURL = "http://127.0.0.1:8080";
  std::string text = renderSettingsFile(fileFromSettings(s));
  const std::string tail =
      "timezone = 'Europe/Moscow'\n"
      "\n"
      "[weather_api]\n"
      "geocoding_url = ''\n"
      "forecast_url = 'http://127.0.0.1:8080'\n";
  // Sizes are unsigned, so with a shorter text the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  AppSettings back = settingsFromFile(decodeSettingsTOML(text, "t").value());
  EXPECT_EQ(back.WeatherGeocodingURL, "");
  EXPECT_EQ(back.WeatherForecastURL, "http://127.0.0.1:8080");
}

// Only a Monday start is written, as a top-level key; Sunday leaves the file
// byte for byte as before, and anything the reader does not know reads as Sunday.
TEST(SettingsWriter, WeekStartOnlyWhenMonday) {
  AppSettings s = defaultAppSettings();
  s.WeekStart = model::WeekStart::Monday;
  const std::string text = renderSettingsFile(fileFromSettings(s));
  // The match runs from the key before to the [model] header because position matters: in TOML, a
  // key placed after a header belongs to that table.
  EXPECT_NE(text.find("weather_precip_applied_day = ''\nweek_start = 'monday'\n\n[model]\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(settingsFromFile(decodeSettingsTOML(text, "t").value()).WeekStart,
            model::WeekStart::Monday);

  s.WeekStart = model::WeekStart::Sunday;
  EXPECT_EQ(renderSettingsFile(fileFromSettings(s)), vesk::testing::kDefaultSettingsFile);
  // 'Monday ' shows that letter case and surrounding space are forgiven, while an unknown day or
  // an empty text decodes without error and falls back to Sunday.
  for (const char* value : {"'sunday'", "'Monday '", "'tuesday'", "''"}) {
    const std::string file = std::string("week_start = ") + value + "\n";
    Result<settingsFile> read = decodeSettingsTOML(file, "t");
    ASSERT_TRUE(read.has_value()) << value;
    const model::WeekStart want =
        std::string(value) == "'Monday '" ? model::WeekStart::Monday : model::WeekStart::Sunday;
    EXPECT_EQ(settingsFromFile(*read).WeekStart, want) << value;
  }
}

// Types are matched strictly where information could be lost: even 7.0 is refused for an integer.
// The opposite direction, an integer for a decimal, is accepted in the next test.
TEST(SettingsReader, RejectsWhatTheRecordCannotHold) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"syntax error", "language = \n"},
      {"unclosed table header", "[model\nwinter = 1\n"},
      {"repeated key", "fast_boot = true\nfast_boot = false\n"},
      {"repeated table", "[model]\n[model]\n"},
      {"text for an integer", "default_interval_days = '7'\n"},
      {"decimal for an integer", "default_interval_days = 7.0\n"},
      {"decimal for a nested integer", "[model]\npostpone_suggest_after = 2.0\n"},
      {"text for a decimal", "[model.season]\nwinter = 'half'\n"},
      {"integer for a boolean", "auto_backup = 1\n"},
      {"number for a text", "language = 5\n"},
      {"date for a text", "weather_precip_applied_day = 2024-05-01\n"},
      {"scalar for a table", "model = 3\n"},
      {"array of tables", "[[weather_city]]\nname = 'x'\n"},
      {"invalid UTF-8", "language = 'r\xff'\n"},
  };
  for (const Case& c : cases) {
    Result<settingsFile> f = decodeSettingsTOML(c.text, "/d/settings.toml");
    EXPECT_FALSE(f.has_value()) << c.name;
    // The second argument of the decoder is the name that errors must carry, so the user can tell
    // which file is broken.
    EXPECT_NE(f.error().message().find("/d/settings.toml"), std::string::npos)
        << f.error().message();
  }
}

// Unknown keys are placed at several levels: the top, inside an inline table, inside [model], and
// as a table of their own. The inline weather_city also has to fill the same fields as a
// [weather_city] section would.
TEST(SettingsReader, AcceptsIntegersForDecimalsAndIgnoresUnknownKeys) {
  Result<settingsFile> f = decodeSettingsTOML(
      "colour = 'green'\n"
      "fallback_temp_c = 18\n"
      "weather_city = { name = 'Oslo', latitude = 60, longitude = 10.75, population = 700000 }\n"
      "[model]\n"
      "unknown = [1, 2]\n"
      "[model.rain]\n"
      "heavy_mm = 12\n"
      "[extra.table]\n"
      "x = 1\n",
      "t");
  ASSERT_TRUE(f.has_value()) << f.error().message();
  EXPECT_EQ(f->FallbackTempC, 18.0);
  EXPECT_EQ(f->Model.Rain.HeavyMM, 12.0);
  EXPECT_EQ(f->WeatherCity.Name, "Oslo");
  EXPECT_EQ(f->WeatherCity.Latitude, 60.0);
  EXPECT_EQ(f->WeatherCity.Longitude, 10.75);
}

}  // namespace
}  // namespace vesk::db
