// What a new user meets in the first days, in a real terminal: a watering
// entered for the day a plant was added, and the cards ordered by thirst.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

// A plant added today is watered "earlier" today: the dialog opens there and
// the watering is taken, where it used to open on "Yesterday" and refuse it.
TEST(FirstWeek, APlantAddedTodayIsWateredEarlierToday) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  s.Key("a");
  ASSERT_TRUE(s.WaitFor("➕ ADD PLANT"));
  s.Type("Fern");
  ASSERT_TRUE(s.WaitFor("Name: Fern▌"));
  s.Key("Tab");
  ASSERT_TRUE(s.WaitFor("Location: ▌"));
  s.Type("Hall");
  ASSERT_TRUE(s.WaitFor("Location: Hall▌"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Plant added: Fern"));
  // The new plant comes first and has the focus.
  s.Key("W");
  ASSERT_TRUE(s.WaitFor("● Today")) << s.Screen();
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Watered Fern on ")) << s.Screen();
  EXPECT_EQ(s.SQL("SELECT COUNT(*) FROM care_log c JOIN plants p ON p.id = c.plant_id "
                  "WHERE p.name = 'Fern' AND c.event_type = 'watered';")
                .output,
            "1\n");
}

// "o" puts the thirstiest plant on the first card, says so, and is kept:
// the sample Monstera is dry, yet it was added before the others.
TEST(FirstWeek, TheThirstiestPlantComesFirstAndTheOrderIsKept) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  s.Key("o");
  ASSERT_TRUE(s.WaitFor("Order: thirstiest first")) << s.Screen();
  EXPECT_NE(s.ReadSettings().find("plant_order = 'thirst'"), std::string::npos);
  const std::string screen = s.Screen();
  const std::size_t monstera = screen.find("Monstera");
  ASSERT_NE(monstera, std::string::npos) << screen;
  for (const char* other : {"Juniper", "Begonia", "Rosemary"}) {
    const std::size_t at = screen.find(other);
    if (at == std::string::npos) continue;
    EXPECT_LT(monstera, at) << other << "\n" << screen;
  }
}

}  // namespace
}  // namespace vesk::e2e
