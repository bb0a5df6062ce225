// The care a user records, in a real terminal: a watering from yesterday, a
// journal entry, plants watered at once, and a deleted plant brought back.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"
#include "model/time.hpp"

namespace vesk::e2e {
namespace {

// A started dashboard on the sample garden, old enough that yesterday is
// after every plant was added, with no rain to change anything meanwhile.
void startGarden(Session& s, const std::string& language) {
  // The last argument is yesterday's rain, 0 mm; SetForecast writes today's as 0 itself.
  s.Weather().SetForecast(18, 3, 0);
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", language));
  // The tables must exist before the UPDATE below can touch them.
  ASSERT_EQ(s.RunVesk({"-json"}).status, 0);  // creates and seeds data.db
  ASSERT_EQ(s.SQL("UPDATE plants SET created_at = '2020-01-01T00:00:00Z';").status, 0);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("💧"));
}

TEST(Care, WateredYesterdayInEnglish) {
  Session s;
  // An ASSERT that fails inside startGarden returns from the helper only, so each test wraps the
  // call to stop as well.
  ASSERT_NO_FATAL_FAILURE(startGarden(s, "en"));
  s.Key("W");
  ASSERT_TRUE(s.WaitFor("WATERED EARLIER — Juniper"));
  ASSERT_TRUE(s.WaitFor("● Yesterday"));
  ASSERT_TRUE(s.WaitForExactFrame());
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Watered Juniper on"));
  // The first ten characters of created_at are the date. The output must be one line, so a second
  // watered row for plant 9 would fail the test too.
  EXPECT_EQ(s.SQL("SELECT substr(created_at, 1, 10) FROM care_log WHERE plant_id = 9 AND "
                  "event_type = 'watered';")
                .output,
            model::Time::Now().AddDays(-1).DateString() + "\n");
  // sqlite3 prints a true comparison as 1. A watering dated yesterday must leave the level under
  // 100, unlike one made now, which gives exactly 100.
  EXPECT_EQ(s.SQL("SELECT water_level < 100, state FROM plants WHERE id = 9;").output,
            "1|normal\n");
}

TEST(Care, FertiliserNoteInRussian) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(startGarden(s, "ru"));
  s.Key("n");
  ASSERT_TRUE(s.WaitFor("ЖУРНАЛ — Juniper"));
  s.Type("NPK5ml");
  // Both keys may go in one call because Tab is a named key, not a character that could merge with
  // the l.
  s.Keys({"Tab", "l"});
  ASSERT_TRUE(s.WaitFor("◀ 🧪 Подкормка ▶"));
  ASSERT_TRUE(s.WaitForExactFrame());
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Журнал: Juniper — Подкормка"));
  // The highest id is the newest row, so the sample history cannot hide the new entry.
  EXPECT_EQ(
      s.SQL("SELECT event_type, message FROM care_log WHERE plant_id = 9 ORDER BY id DESC LIMIT 1;")
          .output,
      "fertilized|NPK5ml\n");
  s.Key("3");
  ASSERT_TRUE(s.WaitFor("🧪 Подкормка: NPK5ml"));
  ASSERT_TRUE(s.WaitForExactFrame());
}

TEST(Care, TwoMarkedPlantsWateredAtOnceInEnglish) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(startGarden(s, "en"));
  s.Key("m");
  ASSERT_TRUE(s.WaitFor("✓ 🌧 Juniper"));
  // Keys refuses a different character sent with no wait in between, hence a WaitFor after each
  // key here.
  s.Key("j");
  ASSERT_TRUE(s.WaitFor("DETAILS: Monstera"));
  s.Key("m");
  ASSERT_TRUE(s.WaitFor("2 marked"));
  s.Key("w");
  ASSERT_TRUE(s.WaitFor("Watered 2 plants: Juniper, Monstera"));
  ASSERT_TRUE(s.WaitForGone("✓ "));
  EXPECT_EQ(
      s.SQL("SELECT COUNT(*) FROM care_log WHERE event_type = 'watered' AND plant_id IN (8, 9);")
          .output,
      "2\n");
  EXPECT_EQ(s.SQL("SELECT COUNT(*) FROM plants WHERE id IN (8, 9) AND water_level = 100;").output,
            "2\n");
}

TEST(Care, DeletedPlantComesBackWithItsHistoryInRussian) {
  Session s;
  ASSERT_NO_FATAL_FAILURE(startGarden(s, "ru"));
  // Ids and times are part of the string, so a history restored under new ids would not match.
  const std::string history =
      s.SQL("SELECT group_concat(id || event_type || created_at) FROM care_log WHERE plant_id = 9;")
          .output;
  // group_concat over no rows is NULL, printed as an empty line; an empty history would prove
  // nothing.
  ASSERT_NE(history, "\n");
  s.Key("d");
  ASSERT_TRUE(s.WaitFor("Удалить растение «Juniper»?"));
  s.Key("y");
  ASSERT_TRUE(s.WaitFor("Растение удалено: Juniper"));
  // The status line still names Juniper, so the wait looks for the name with its icon.
  ASSERT_TRUE(s.WaitForGone("🌧 Juniper"));
  EXPECT_EQ(s.SQL("SELECT COUNT(*) FROM plants WHERE id = 9;").output, "0\n");
  s.Key("u");
  ASSERT_TRUE(s.WaitFor("Отменено: удаление: Juniper"));
  ASSERT_TRUE(s.WaitFor("🌧 Juniper"));
  ASSERT_TRUE(s.WaitForExactFrame());
  EXPECT_EQ(s.SQL("SELECT name FROM plants WHERE id = 9;").output, "Juniper\n");
  EXPECT_EQ(
      s.SQL("SELECT group_concat(id || event_type || created_at) FROM care_log WHERE plant_id = 9;")
          .output,
      history);
}

}  // namespace
}  // namespace vesk::e2e
