/*
 * Runs the table, summary and JSON reports on a small store and compares their text, whole or by
 * fragments. A test adds plants, writes settings.toml and passes a print function to run; settings
 * take effect at the next run, so one test can switch language halfway. Date, bar and JSON helpers
 * are also called directly, without a store. Live weather comes from a loopback server whose
 * address goes into the settings, and its answer is kept in a cache file beside them, which has to
 * be removed before a later run will ask again.
 */
#include "reports/report.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "db/store.hpp"
#include "reports/jsonwriter.hpp"
#include "reports/reports.hpp"
#include "reports/support.hpp"
#include "term/width.hpp"

namespace vesk::reports {
namespace {

namespace fs = std::filesystem;
using model::Plant;
using model::Time;

// The store of its own with no plants, and English settings.
class ReportTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    writeSettings("language = 'en'\n");
  }

  // Replaces the whole file, so text from an earlier call does not linger. The temporary stream
  // closes at the end of the statement, and the next run finds the text complete.
  void writeSettings(const std::string& text) { std::ofstream(dir_ / "settings.toml") << text; }
};

TEST_F(ReportTest, NoPlantsInBothLanguages) {
  EXPECT_EQ(run(Print), "No plants yet.\n");
  EXPECT_EQ(run(PrintSummary), "🌿 vesk: ok\n");
  EXPECT_EQ(run(PrintJSON), "[]\n");
  // A language with no catalogue here gives the Russian text, not the English.
  writeSettings("language = 'de'\n");
  EXPECT_EQ(run(Print), "Растений пока нет.\n");
}

// Rows come out with the last added plant first. Fern and Palm share an interval of 2 days, so
// they lose 50 points a day and both fall due in 2 (78 / 50 = 1.56 days); the level alone makes 86
// read as watered and 78 not.
TEST_F(ReportTest, TableLabelsAndPadding) {
  add("Fern", 86, 2);                  // 1.72 days left: due in 2, but freshly watered
  add("Palm", 78, 2);                  // due in 2
  add("Dry", 0, 5, true);              // urgent
  add("Sprout", 40, 0, false, "new");  // never brought up to date; due in the default 7
  EXPECT_EQ(run(Print),
            "PLANT            STATUS        WATERING       \n"
            "Sprout (indoor)  [████░░░░░░]  In 7 days      \n"
            "Dry (outdoor)    [░░░░░░░░░░]  URGENT!        \n"
            "Palm (indoor)    [████████░░]  In 2 days      \n"
            "Fern (indoor)    [█████████░]  Already watered\n");
  // Same plants, new labels: the column widths follow the translated text, so the last column
  // shrinks from 15 cells to 12.
  writeSettings("language = 'ru'\n");
  EXPECT_EQ(run(Print),
            "РАСТЕНИЕ          СТАТУС        ПОЛИВ       \n"
            "Sprout (комната)  [████░░░░░░]  Через 7 дней\n"
            "Dry (улица)       [░░░░░░░░░░]  СРОЧНО!     \n"
            "Palm (комната)    [████████░░]  Через 2 дня \n"
            "Fern (комната)    [█████████░]  Уже полито  \n");
}

// From midnight on the 8th to midnight on the 9th only 23 hours pass. Dividing that by 24 and
// dropping the rest would give 0 days and call the plant urgent a day early.
TEST(DaysUntil, CountsCalendarDaysAcrossASpringClockChange) {
  auto ny = model::Zone::Load("America/New_York");
  ASSERT_TRUE(ny.has_value());
  // 8 March 2026 has 23 hours in New York; the plant is due on the 9th.
  Snapshot s;
  s.cfg = model::DefaultConfig();
  s.lang = model::Language::English;
  s.now = Time::Date(2026, 3, 8, 10, 0, 0, 0, *ny);
  Plant p;
  p.Name = "Fern";
  p.BaseIntervalDays = 10;
  p.WaterLevel = 10;  // one day of loss left at the 22 °C fallback
  p.State = model::PlantState::Normal;
  ASSERT_EQ(dueDate(s, p).DateString(), "2026-03-09");
  EXPECT_EQ(daysUntil(s.now, dueDate(s, p)), 1);
  EXPECT_FALSE(plantNeedsWatering(s, p));
  EXPECT_EQ(wateringLabel(s, p), "In 1 day");
  s.lang = model::Language::Russian;
  EXPECT_NE(wateringLabel(s, p), "СРОЧНО!");
}

// The level is divided by ten and rounded half up: 94.9 gives 9.49 and 9 blocks, 95 gives 9.5 and
// 10. Levels outside 0 to 100 are held to an empty or a full bar.
TEST_F(ReportTest, MoistureBarRounding) {
  struct {
    double level;
    int full;
  } cases[] = {{4, 0}, {5, 1}, {94.9, 9}, {95, 10}, {100, 10}, {-3, 0}, {130, 10}};
  for (auto c : cases) {
    std::string bar = moistureBar(c.level);
    int full = 0;
    // A full block takes three bytes in UTF-8, so the step of 3 lands just past the match.
    for (size_t i = 0; (i = bar.find("█", i)) != std::string::npos; i += 3) ++full;
    EXPECT_EQ(full, c.full) << c.level;
    // Ten cells and two brackets, whatever the level.
    EXPECT_EQ(term::TermWidth(bar), 12);
  }
}

TEST_F(ReportTest, SummaryCountsUrgentPlantsWithRussianPlurals) {
  writeSettings("language = 'ru'\n");
  for (int i = 0; i < 11; ++i) add("P" + std::to_string(i), 0, 5);
  EXPECT_EQ(run(PrintSummary), "💧 vesk: 11 требуют полива!\n");
  // Ten more make 21, which takes the singular verb in Russian though 11 takes the plural; English
  // keeps the plural for 21.
  for (int i = 0; i < 10; ++i) add("Q" + std::to_string(i), 0, 5);
  EXPECT_EQ(run(PrintSummary), "💧 vesk: 21 требует полива!\n");
  writeSettings("language = 'en'\n");
  EXPECT_EQ(run(PrintSummary), "💧 vesk: 21 need watering!\n");
}

TEST_F(ReportTest, ReportsStoreNothing) {
  Plant& p = add("Old", 90, 7);
  // Three days at 100 / 7 points a day take 42.86 off the stored 90, leaving 47.14.
  p.LastUpdatedAt = Time::Now().AddDays(-3);
  ASSERT_FALSE(store_->SavePlant(p));
  auto before = store_->GetPlant(p.ID);
  std::string first = run(PrintJSON);
  std::string second = run(PrintJSON);
  auto after = store_->GetPlant(p.ID);
  // The printed levels alone would not reveal a write: a run that saved both its new level and a
  // new stamp would still be followed by 47.14. The stored row has to be compared too.
  EXPECT_EQ(before->WaterLevel, after->WaterLevel);
  EXPECT_EQ(before->LastUpdatedAt.FormatRFC3339(), after->LastUpdatedAt.FormatRFC3339());
  // Both runs start from the stored 90 % three days back, not from each other.
  EXPECT_NE(first.find("\"water_level\": 47.14"), std::string::npos) << first;
  EXPECT_NE(second.find("\"water_level\": 47.14"), std::string::npos) << second;
}

TEST_F(ReportTest, JSONShapeAndEscaping) {
  Plant& p = add("<Ivy> & \"co\"\x01", 100, 4);
  // Updated "in the future": not brought up to date, so the level stays exactly 100.
  p.LastUpdatedAt = Time::Now().Add(std::chrono::hours(1));
  ASSERT_FALSE(store_->SavePlant(p));
  std::string out = run(PrintJSON);
  std::string today = Time::Now().DateString();
  // A full plant with an interval of 4 days loses 25 points a day, so it is due in exactly 4.
  std::string due = Time::Now().AddDays(4).DateString();
  std::string expected =
      "[\n  {\n"
      "    \"id\": " +
      std::to_string(p.ID) +
      ",\n"
      "    \"name\": \"\\u003cIvy\\u003e \\u0026 \\\"co\\\"\\u0001\",\n"
      "    \"location\": \"office\",\n"
      "    \"base_interval_days\": 4,\n"
      "    \"is_outdoor\": false,\n";
  // Comparing the start of the output as one piece fixes the order of the keys and the
  // indentation, besides the escapes in the name.
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_NE(out.find("\"water_level\": 100"), std::string::npos) << out;
  EXPECT_NE(out.find("\"consecutive_postpones\": 0,\n    \"state\": \"normal\",\n"),
            std::string::npos)
      << out;
  // The time written just before created_at ends in Z, so it is in UTC.
  EXPECT_NE(out.find("Z\",\n    \"created_at\": \""), std::string::npos) << out;
  EXPECT_NE(out.find("\"needs_watering\": false,\n    \"watering_due_date\": \"" + due +
                     "\",\n    \"days_until_watering\": 4\n  }\n]\n"),
            std::string::npos)
      << out;
  (void)today;
}

// The switch to an exponent is tested from both sides at the small end: 0.000001 stays decimal,
// 1e-7 does not.
TEST(JSONWriter, NumbersInShortestForm) {
  struct {
    double v;
    const char* text;
  } cases[] = {{100, "100"},
               {47.142857142857146, "47.142857142857146"},
               {0, "0"},
               {-0.5, "-0.5"},
               {1e-7, "1e-7"},
               {1e21, "1e+21"},
               {123456789, "123456789"},
               {0.000001, "0.000001"}};
  for (auto c : cases) {
    std::string out;
    EXPECT_FALSE(json::AppendNumber(out, c.v));
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  // JSON has no way to write NaN, so the call must report an error.
  EXPECT_TRUE(json::AppendNumber(out, std::nan("")));
}

TEST(JSONWriter, StringsEscapeLikeJSON) {
  std::string out;
  // The lone byte ff is not UTF-8 and becomes the escaped replacement character; U+2028 is valid
  // but still escaped, while the Cyrillic letter and the emoji pass as they are.
  json::AppendString(out, "a\nb\t\\\xff\xe2\x80\xa8й🌿");
  EXPECT_EQ(out, "\"a\\nb\\t\\\\\\ufffd\\u2028й🌿\"");
}

// C1 and bidi controls are escaped; their neighbours (no-break space, the
// marks just outside the bidi ranges) stay text.
TEST(JSONWriter, ControlsOutsideASCIIAreEscaped) {
  std::string out;
  // The inputs sit on the edges of the ranges, so a bound wrong by one fails: U+009F is escaped
  // and U+00A0 kept, U+202E escaped and U+202F kept, U+2065 kept and U+2066 escaped.
  json::AppendString(
      out,
      "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f\xc2\xa0|\xe2\x80\xaa\xe2\x80\xae\xe2\x80\xaf|"
      "\xe2\x81\xa5\xe2\x81\xa6\xe2\x81\xa9\xe2\x81\xaa");
  EXPECT_EQ(out,
            "\"\\u0080\\u0085\\u009b\\u009f\xc2\xa0|\\u202a\\u202e\xe2\x80\xaf|"
            "\xe2\x81\xa5\\u2066\\u2069\xe2\x81\xaa\"");
}

TEST_F(ReportTest, HostileNameNeverReachesTheTerminalRaw) {
  add("\x1b]0;pwned\x07\x1b[2J", 50, 7);
  std::string out = run(Print);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  // The control byte is replaced and the printable rest stays, which also shows that the name was
  // printed at all.
  EXPECT_NE(out.find("\xEF\xBF\xBD]0;pwned"), std::string::npos);
}

TEST_F(ReportTest, EastAsianLocaleWidensTheBarColumn) {
  term::SetEastAsianAmbiguous(true);
  add("A", 50, 7);
  std::string out = run(Print);
  // Full blocks are ambiguous (2 cells here), light shades are not: 1 + 5×2 + 5 + 1.
  EXPECT_NE(out.find("STATUS             WATERING"), std::string::npos) << out;
  // The width setting is global to the process and must be put back for later tests. The check
  // above is an EXPECT, so this line is reached even when it fails.
  term::SetEastAsianAmbiguous(false);
  EXPECT_NE(run(Print).find("STATUS        WATERING"), std::string::npos);
}

// A loopback weather service that counts forecast requests.
struct FakeWeather {
  httplib::Server server;
  std::thread thread;
  // Atomic, as is the status, because the handler runs on the server's threads while the test
  // reads and sets them.
  std::atomic<int> hits{0};
  std::atomic<int> status{200};
  int port = 0;

  FakeWeather() {
    server.Get("/v1/forecast", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // The same forecast is sent with any status, so under 503 the body still looks usable and
      // the status alone marks the failure.
      res.status = status;
      res.set_content(R"({"current":{"temperature_2m":35,"precipitation":0,"weather_code":0},)"
                      R"("daily":{"time":["2026-12-14","2026-12-15"],"precipitation_sum":[0,0]}})",
                      "application/json");
    });
    // Binding comes before the thread starts, so the port is known when settings() builds its
    // address. Listening blocks until the server is stopped, hence the thread.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~FakeWeather() {
    // Stopping ends the listening call; without it join would wait forever, and destroying a
    // thread not yet joined would end the process.
    server.stop();
    thread.join();
  }
  std::string settings(double lat, double lon) const {
    std::string url = "http://127.0.0.1:" + std::to_string(port);
    return "language = 'en'\n[weather_city]\nname = 'X'\nlatitude = " + std::to_string(lat) +
           "\nlongitude = " + std::to_string(lon) + "\ntimezone = 'UTC'\n[weather_api]\n" +
           "geocoding_url = '" + url + "'\nforecast_url = '" + url + "'\n";
  }
};

TEST_F(ReportTest, LiveWeatherOnlyWithCoordinatesAndSilentOnFailure) {
  FakeWeather weather;
  // Outdoor, interval 7, level 50: 35 °C live makes it dry out faster than 22 °C fallback.
  add("Out", 50, 7, true);
  // Coordinates 0, 0 count as no city, so no request may be made.
  writeSettings(weather.settings(0, 0));
  std::string fallback = run(PrintJSON);
  EXPECT_EQ(weather.hits.load(), 0);

  writeSettings(weather.settings(55.75, 37.62));
  std::string live = run(PrintJSON);
  EXPECT_EQ(weather.hits.load(), 1);
  EXPECT_NE(fallback.substr(fallback.find("next_action")), live.substr(live.find("next_action")));

  // Without the answer the first run shared, the next run asks and fails.
  fs::remove(dir_ / "weather-cache.json");
  weather.status = 503;
  std::string failed = run(PrintJSON);
  // The count rises by exactly one: the failed run did ask, and did not try again.
  EXPECT_EQ(weather.hits.load(), 2);
  // With no usable answer the run falls back to the same temperature as the first one, so the text
  // from next_action on begins alike.
  EXPECT_EQ(fallback.substr(fallback.find("next_action"), 40),
            failed.substr(failed.find("next_action"), 40));
}

}  // namespace
}  // namespace vesk::reports
