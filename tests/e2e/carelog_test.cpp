// The care log tab in a real terminal: the sample history, translated.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

TEST(CareLog, ShowsTheSampleHistoryInEnglish) {
  SessionOptions options;
  options.width = 100;
  options.height = 30;
  Session s(options);
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("All Plants"));
  s.Key("3");
  ASSERT_TRUE(s.WaitFor("📝 Care Log"));
  ASSERT_TRUE(s.WaitForExactFrame());
  const std::string screen = s.Screen();
  for (const char* text :
       {"Date/Time", "Plant", "Event", "Jun 21 12:00", "Normal watering (2L water added)",
        "Critical thirst — WATER TODAY!", "Watered by rain — heavy precipitation (12mm)",
        "Postponed due to rain: +20% water"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << Numbered(s.Rows());
  }
  // Ten entries fit the 100 x 30 body: no scroll indicator.
  EXPECT_EQ(screen.find(" / 10 "), std::string::npos) << Numbered(s.Rows());
  // The keys scroll nothing then, and the screen stays whole.
  s.Keys({"NPage", "j"});
  ASSERT_TRUE(s.WaitStable());
  EXPECT_NE(s.Screen().find("Normal watering (2L water added)"), std::string::npos);
}

}  // namespace
}  // namespace vesk::e2e
