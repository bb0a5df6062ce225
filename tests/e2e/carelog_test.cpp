// The care log tab in a real terminal: the sample history, translated, and
// notes beside the journal's other kinds.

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

// A note reads as its text (translated when the program wrote it), as before
// the journal; the journal's other kinds read as their icon and label.
TEST(CareLog, NotesReadAsTheirTextAndOtherKindsAsTheirLabel) {
  SessionOptions options;
  options.width = 100;
  options.height = 30;
  Session s(options);
  s.WriteSettings(SettingsTOML(s.Weather().URL()));
  ASSERT_EQ(s.RunVesk({"-json"}).status, 0);  // creates and seeds data.db
  ASSERT_EQ(s.SQL("INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES "
                  "(3, 'note', 'Plant added to greenhouse', '2026-01-05T10:00:00+03:00'), "
                  "(4, 'note', 'Note', '2026-01-04T10:00:00+03:00'), "
                  "(5, 'fertilized', 'NPK 5 ml', '2026-01-03T10:00:00+03:00');")
                .status,
            0);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Все растения"));
  s.Key("3");
  ASSERT_TRUE(s.WaitFor("📝 Журнал ухода"));
  ASSERT_TRUE(s.WaitFor("🧪 Подкормка: NPK 5 ml"));
  const std::string screen = s.Screen();
  for (const char* text :
       {"Демо: 85% влажности", "Демо: 7% влажности", "Растение добавлено в оранжерею", "Заметка"}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << Numbered(s.Rows());
  }
  for (const char* text : {"Заметка:", "Note", "Plant added", "📝 Демо"}) {
    EXPECT_EQ(screen.find(text), std::string::npos) << text << "\n" << Numbered(s.Rows());
  }
}

}  // namespace
}  // namespace vesk::e2e
