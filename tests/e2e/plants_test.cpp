// The plants tab and its dialogs as a user meets them in a real terminal:
// the sample garden, scrolling, adding, watering, postponing, editing and
// deleting a plant, and a dialog in transparent mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

bool shows(Session& s, const std::string& text) {
  return s.Screen().find(text) != std::string::npos;
}

TEST(PlantsTab, SampleGardenInBothLanguages) {
  struct Case {
    std::string language, waterToday, details;
  };
  for (const Case& c : {Case{"en", "📅 WATER TODAY!", "📋 DETAILS: "},
                        Case{"ru", "📅 ПОЛИТЬ СЕГОДНЯ!", "📋 ДЕТАЛИ: "}}) {
    SCOPED_TRACE(c.language);
    Session s;
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", c.language));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor(c.waterToday));
    ASSERT_TRUE(s.WaitForExactFrame());
    EXPECT_TRUE(shows(s, "col 1–3 / 5")) << Numbered(s.Rows());
    EXPECT_TRUE(shows(s, c.details)) << Numbered(s.Rows());
    for (const char* icon : {"💧", "🌿", "📍"}) EXPECT_TRUE(shows(s, icon)) << icon;
    // The focused card has the thick frame; the grid starts on row 3.
    EXPECT_NE(s.Rows()[3].find("┏"), std::string::npos) << Numbered(s.Rows());

    // Sideways and back; the viewport follows the cursor.
    s.Keys({"l", "l", "l"});
    ASSERT_TRUE(s.WaitFor("col 2–4 / 5"));
    s.Keys({"l", "l"});  // stops at the last column
    ASSERT_TRUE(s.WaitFor("col 3–5 / 5"));
    s.Keys({"h", "h", "h", "h", "h"});
    ASSERT_TRUE(s.WaitFor("col 1–3 / 5"));
    ASSERT_TRUE(s.WaitForExactFrame());
  }
}

TEST(PlantsTab, AddWaterPostponeEditDelete) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));

  // Esc cancels a form (q is a letter of a name there).
  s.Key("a");
  ASSERT_TRUE(s.WaitFor("➕ ADD PLANT"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Add plant cancelled"));
  ASSERT_TRUE(s.WaitForGone("➕ ADD PLANT"));

  // A validation message shows inside the form, which stays open.
  s.Key("a");
  ASSERT_TRUE(s.WaitFor("➕ ADD PLANT"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Name is required"));
  ASSERT_TRUE(s.WaitForExactFrame());
  s.Type("Fern");
  s.Key("Tab");
  s.Type("Hall");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Plant added: Fern"));
  ASSERT_TRUE(s.WaitFor("🌿 Fern"));  // newest first: the focused card

  s.Key("w");
  ASSERT_TRUE(s.WaitFor("Watered: Fern — tank at 100%"));
  s.Key("s");
  ASSERT_TRUE(s.WaitFor("Watering postponed: Fern"));
  s.Key("e");
  ASSERT_TRUE(s.WaitFor("✎ EDIT PLANT — Fern"));
  s.Keys({"Tab", "Tab", "BSpace"});
  s.Type("9");
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Plant updated: Fern"));
  ASSERT_TRUE(s.WaitFor("every 9 days"));
  EXPECT_EQ(s.SQL("SELECT group_concat(event_type, ',') FROM (SELECT event_type FROM care_log "
                  "WHERE plant_id = "
                  "(SELECT id FROM plants WHERE name = 'Fern') ORDER BY id);")
                .output,
            "added,watered,postponed,updated\n");

  s.Key("d");
  ASSERT_TRUE(s.WaitFor("Delete plant \"Fern\"?"));
  ASSERT_TRUE(s.WaitForExactFrame());
  s.Key("y");
  ASSERT_TRUE(s.WaitFor("Plant deleted: Fern"));
  ASSERT_TRUE(s.WaitForGone("🌿 Fern"));
  EXPECT_EQ(s.SQL("SELECT COUNT(*) FROM plants WHERE name = 'Fern';").output, "0\n");
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(PlantsTab, TransparentModeKeepsTheDialogBackground) {
  SessionOptions options;
  options.args = {"-transparent"};
  Session s(options);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("ПОЛИТЬ СЕГОДНЯ!"));
  s.Key("d");
  ASSERT_TRUE(s.WaitFor("Удалить растение"));
  ASSERT_TRUE(s.WaitStable());
  const std::vector<std::string> found = BackgroundSequences(s.ScreenWithColors());
  ASSERT_FALSE(found.empty());
  // The dialog's own colour and nothing else.
  for (const std::string& seq : found) EXPECT_NE(seq.find("39;46;51"), std::string::npos) << seq;
}

}  // namespace
}  // namespace vesk::e2e
