// One garden, many writers, in real terminals: two dashboards on the same
// files, and an import while a dashboard is open. Nothing one stores is
// written over by the other's memory, and each screen catches up.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

const std::string kCaughtUp = "The garden changed in another vesk";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Writers, TwoDashboardsOnOneGardenLoseNothingAndCatchUp) {
  Session a;
  a.WriteSettings(SettingsTOML(a.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(a.WaitFor("DETAILS: Juniper"));
  Session b({.home = a.Home()});
  ASSERT_TRUE(b.Start());
  ASSERT_TRUE(b.WaitFor("DETAILS: Juniper"));

  a.Key("w");
  ASSERT_TRUE(a.WaitFor("Watered: Juniper"));
  ASSERT_TRUE(b.WaitFor(kCaughtUp));  // no key pressed there
  b.Key("e");
  ASSERT_TRUE(b.WaitFor("EDIT PLANT — Juniper"));
  b.Key("Tab");
  b.Type("X");
  b.Key("Enter");
  ASSERT_TRUE(b.WaitFor("Plant updated: Juniper"));
  ASSERT_TRUE(a.WaitFor(kCaughtUp));
  a.Key("s");
  ASSERT_TRUE(a.WaitFor("Watering postponed: Juniper"));

  // Each one's change stands: b's place, a's watering and postponement.
  EXPECT_EQ(
      a.SQL("SELECT location, water_level, consecutive_postpones FROM plants WHERE id = 9").output,
      "terraceX|100.0|1\n");
  EXPECT_EQ(a.SQL("SELECT group_concat(event_type) FROM (SELECT event_type FROM care_log WHERE "
                  "plant_id = 9 AND id > 10 ORDER BY id)")
                .output,
            "watered,updated,postponed\n");

  b.Key("d");
  ASSERT_TRUE(b.WaitFor("Delete plant \"Juniper\"?"));
  b.Key("y");
  ASSERT_TRUE(b.WaitFor("Plant deleted: Juniper"));
  ASSERT_TRUE(a.WaitForGone("DETAILS: Juniper"));
  EXPECT_EQ(a.SQL("SELECT COUNT(*) FROM plants WHERE id = 9").output, "0\n");
}

TEST(Writers, AnImportShowsOnTheOpenDashboardAndNoKeyOrTickWritesTheOldGarden) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("DETAILS: Juniper"));

  // The same garden with Juniper renamed and re-timed, in another city.
  std::string doc = s.RunVesk({"-export"}).output;
  doc = replaced(doc, R"("name": "Juniper", "location": "terrace", "base_interval_days": 7)",
                 R"("name": "Juniper BIG", "location": "terrace", "base_interval_days": 12)");
  doc = replaced(doc, R"("name": "Moscow", "admin1": "Moscow", "country": "Russia")",
                 R"("name": "Berlin", "admin1": "Berlin", "country": "Germany")");
  const fs::path file = s.Home() / "garden.json";
  std::ofstream(file) << doc;
  ProcessResult imported = s.RunVesk({"-import", file.string()});
  ASSERT_EQ(imported.status, 0) << imported.output;

  ASSERT_TRUE(s.WaitFor(kCaughtUp));
  ASSERT_TRUE(s.WaitFor("DETAILS: Juniper BIG"));
  ASSERT_TRUE(s.WaitFor("Berlin:"));
  s.Key("w");
  ASSERT_TRUE(s.WaitFor("Watered: Juniper BIG"));
  EXPECT_EQ(s.SQL("SELECT name, base_interval_days, water_level FROM plants WHERE id = 9").output,
            "Juniper BIG|12|100.0\n");

  // Switching the language renames the city the file names now.
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("Language"));
  s.Key("l");
  ASSERT_TRUE(s.WaitFor("Язык"));
  EXPECT_NE(s.ReadSettings().find("name = 'Berlin'"), std::string::npos) << s.ReadSettings();
}

}  // namespace
}  // namespace vesk::e2e
