// Yesterday's rain as a user meets it: applied once when the dashboard
// starts, logged, and not again after a restart the same day.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

constexpr const char* kApplied = "Погодная корректировка применена к 2 уличным растениям (12.0мм)";
constexpr const char* kCountRainEntries =
    "SELECT count(*) FROM care_log WHERE event_type = 'weather' "
    "AND message = 'Полит дождём — сильные осадки (12.0мм)';";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(Upkeep, YesterdaysRainIsAppliedOnceAndSurvivesARestart) {
  SessionOptions options;
  options.width = 110;
  options.height = 34;
  Session first(options);
  first.Weather().SetForecast(18.5, 61, 12);
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(first.WaitFor(kApplied));
  ASSERT_TRUE(first.WaitForExactFrame());
  EXPECT_EQ(first.SQL(kCountRainEntries).output, "2\n");
  EXPECT_EQ(
      first
          .SQL("SELECT group_concat(name) FROM (SELECT name FROM plants WHERE water_level = 100 "
               "AND is_outdoor = 1 ORDER BY name);")
          .output,
      "Juniper,Rosemary\n");
  const std::string settings = first.ReadSettings();
  EXPECT_NE(settings.find("|moscow|55.756,37.617'"), std::string::npos) << settings;
  first.Key("q");
  ASSERT_EQ(first.WaitForExit(), 0);

  // The same data started again the same day: the service still reports the
  // rain, and nothing more is applied.
  Session second(options);
  second.Weather().SetForecast(18.5, 61, 12);
  fs::create_directories(second.DataDir());
  fs::copy(first.DataDir(), second.DataDir(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  second.WriteSettings(
      replaced(first.ReadSettings(), first.Weather().URL(), second.Weather().URL()));
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(second.WaitFor("Moscow: 18.5°C"));
  ASSERT_TRUE(second.WaitFor("Календарь (1)"));  // the plants are loaded too
  ASSERT_TRUE(second.WaitStable());
  EXPECT_EQ(second.Screen().find("Погодная корректировка"), std::string::npos) << second.Screen();
  EXPECT_EQ(second.SQL(kCountRainEntries).output, "2\n");
  EXPECT_GE(second.Weather().Requests("/v1/forecast"), 1);
}

}  // namespace
}  // namespace vesk::e2e
