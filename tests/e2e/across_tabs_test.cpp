// Rooms meeting in a real terminal: the settings tab's "b" opening the backup
// confirmation, the mouse wheel over the settings list, and a click on a card.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

TEST(AcrossTabs, BackupIsConfirmedFromTheSettingsTab) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "auto_backup = false"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  const fs::path dbBackup = s.DataDir() / "data.db.bak";
  const fs::path settingsBackup = s.DataDir() / "settings.toml.bak";
  ASSERT_FALSE(fs::exists(dbBackup));

  // Enter on the highlighted "No" cancels.
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("⚙ Настройки"));
  s.Key("b");
  ASSERT_TRUE(s.WaitFor("Enter/y"));
  s.Key("Enter");
  ASSERT_TRUE(s.WaitFor("Бэкап отменён."));
  EXPECT_FALSE(fs::exists(dbBackup));

  // l moves to "Yes"; Enter backs up both files.
  s.Key("b");
  ASSERT_TRUE(s.WaitFor("Enter/y"));
  s.Keys({"l", "Enter"});
  ASSERT_TRUE(s.WaitUntil([&] { return fs::exists(dbBackup) && fs::exists(settingsBackup); }));
  ASSERT_TRUE(s.WaitForGone("Enter/y"));
  EXPECT_EQ(readFile(settingsBackup), readFile(s.SettingsPath()));
  EXPECT_EQ(s.SQL("PRAGMA integrity_check;").output.substr(0, 2), "ok");
}

TEST(AcrossTabs, WheelOverTheSettingsListMovesItsCursor) {
  Session s({.width = 100, .height = 30});
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("⚙ Настройки"));
  // Wheel up from the first row wraps to the last, the week start; Space flips it.
  s.Mouse(64, 20, 6, false);
  s.Key("Space");
  ASSERT_TRUE(s.WaitUntil(
      [&] { return s.ReadSettings().find("week_start = 'monday'") != std::string::npos; }));
  // Outside the panel the wheel does nothing: Space flips the same row back.
  s.Mouse(65, 1, 6, false);
  s.Key("Space");
  ASSERT_TRUE(
      s.WaitUntil([&] { return s.ReadSettings().find("week_start") == std::string::npos; }));
}

TEST(AcrossTabs, ClickOnACardFocusesThatPlant) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  ASSERT_TRUE(s.WaitForExactFrame());
  // The focused card has the thick frame; at 80 columns the slots are 24 wide.
  auto focusedColumn = [&] {
    const std::vector<std::string> cells = Cells(s.Rows()[3]);
    for (std::size_t x = 0; x < cells.size(); ++x) {
      if (cells[x] == "┏") return static_cast<int>(x);
    }
    return -1;
  };
  ASSERT_EQ(focusedColumn(), 4) << Numbered(s.Rows());
  s.Mouse(0, 4 + 24 + 5, 5);
  ASSERT_TRUE(s.WaitUntil([&] { return focusedColumn() == 4 + 24; })) << Numbered(s.Rows());
}

}  // namespace
}  // namespace vesk::e2e
