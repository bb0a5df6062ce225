// The dashboard as people use it every day, in a real terminal: names with
// spaces and q typed key by key, a city with a space, the calendar and About
// at 80 and 40 columns, Ctrl+Z and fg, the key help, the week's first day.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

bool shows(Session& s, const std::string& text) {
  return s.Screen().find(text) != std::string::npos;
}

// One key per tmux command, each waited for on the screen, so no two arrive together.
void typeKeyByKey(Session& s, const std::string& text, const std::string& fieldLabel) {
  std::string sofar;
  for (char c : text) {
    s.Key(c == ' ' ? "Space" : std::string(1, c));
    sofar += c;
    ASSERT_TRUE(s.WaitFor(fieldLabel + ": " + sofar + "▌")) << sofar;
  }
}

TEST(Everyday, NamesWithSpacesAndQAreTypedKeyByKey) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  for (const std::string name : {"Peace Lily", "Quince"}) {
    SCOPED_TRACE(name);
    s.Key("a");
    ASSERT_TRUE(s.WaitFor("➕ ADD PLANT"));
    typeKeyByKey(s, name, "Name");
    s.Key("Tab");
    typeKeyByKey(s, "Hall 2", "Location");
    s.Key("Enter");
    ASSERT_TRUE(s.WaitFor("Plant added: " + name));
  }
  EXPECT_EQ(
      s.SQL("SELECT name || '/' || location FROM plants WHERE location = 'Hall 2' ORDER BY name;")
          .output,
      "Peace Lily/Hall 2\nQuince/Hall 2\n");

  // Characters that arrive together without paste brackets are typed, not
  // run as keys: no "q" closes the form, no "s" postpones anything.
  s.Key("a");
  ASSERT_TRUE(s.WaitFor("➕ ADD PLANT"));
  s.Type("yqs");
  ASSERT_TRUE(s.WaitFor("Name: yqs▌"));
  s.Key("Escape");
  ASSERT_TRUE(s.WaitFor("Add plant cancelled"));
  EXPECT_EQ(s.SQL("SELECT COUNT(*) FROM care_log WHERE event_type = 'postponed' AND created_at > "
                  "strftime('%Y-%m-%dT%H:%M', 'now', '-1 hour');")
                .output,
            "0\n");
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(Everyday, ACityWithASpaceIsSearchedAsTyped) {
  Session s;
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  // One key at a time: two different letters in one read are a burst, no command.
  s.Key("4");
  ASSERT_TRUE(s.WaitFor("> Language"));
  s.Key("j");
  ASSERT_TRUE(s.WaitFor("> City"));
  s.Key("c");
  ASSERT_TRUE(s.WaitFor("type a city"));
  for (int i = 0; i < 12; ++i) s.Key("BSpace");
  std::string typed;
  for (char c : std::string("New York")) {
    s.Key(c == ' ' ? "Space" : std::string(1, c));
    typed += c;
    ASSERT_TRUE(s.WaitFor("City: " + typed)) << typed;
  }
  ASSERT_TRUE(s.WaitUntil([&] {
    const std::vector<std::string> names = s.Weather().SearchNames();
    return std::find(names.begin(), names.end(), "New York") != names.end();
  }));
  EXPECT_TRUE(shows(s, "Esc cancel")) << Numbered(s.Rows());
  EXPECT_FALSE(shows(s, "q quit")) << Numbered(s.Rows());  // q is a letter here
  s.Key("Escape");
  ASSERT_TRUE(s.WaitForGone("type a city"));
}

TEST(Everyday, CalendarAndAboutFitSmallTerminals) {
  struct Case {
    int width, height;
    std::string lang, dayNames;
  } cases[] = {
      {80, 24, "en", "Su   Mo   Tu   We   Th   Fr   Sa"},
      {80, 24, "ru", "Вс   Пн   Вт   Ср   Чт   Пт   Сб"},
      {40, 10, "en", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.lang);
    SessionOptions options;
    options.width = c.width;
    options.height = c.height;
    Session s(options);
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", c.lang));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitForExactFrame());
    s.Key("2");
    // The plants tab's cards show 📅 too: wait for the month's own day names.
    ASSERT_TRUE(s.WaitFor(c.dayNames.empty() ? "Su  Mo" : c.dayNames));
    ASSERT_TRUE(s.WaitForExactFrame());
    if (!c.dayNames.empty()) {
      EXPECT_TRUE(shows(s, c.dayNames)) << Numbered(s.Rows());
      EXPECT_TRUE(shows(s, "28")) << Numbered(s.Rows());  // the month down to its last week
    }
    s.Key("5");
    ASSERT_TRUE(s.WaitFor("vesk (v0.1.1)"));  // the fog moves on: no waiting for stillness
    const std::vector<std::string> rows = s.Rows();
    int top = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      if (rows[y].find("╭") != std::string::npos && rows[y].find("╮") != std::string::npos) top = y;
      if (rows[y].find("╰") != std::string::npos && rows[y].find("╯") != std::string::npos)
        bottom = y;
      EXPECT_EQ(RowWidth(rows[y]), c.width) << y;
    }
    EXPECT_GE(top, 0) << Numbered(rows);  // the card with both corners
    if (c.height >= 24) {
      EXPECT_GT(bottom, top) << Numbered(rows);
    }
  }
}

TEST(Everyday, CtrlZSuspendsAndFgRedraws) {
  SessionOptions options;
  options.jobControl = true;
  Session s(options);
  s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", "en"));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "1");
  s.Key("C-z");
  ASSERT_TRUE(s.WaitFor("[vesk stopped]"));
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(s.PaneFormat("#{mouse_any_flag}#{mouse_button_flag}"), "00");

  s.Resize(90, 26);  // measured again on the way back
  s.Key("Enter");    // the shell runs fg
  ASSERT_TRUE(s.WaitFor("WATER TODAY!"));
  ASSERT_TRUE(s.WaitForExactFrame());
  EXPECT_EQ(s.PaneFormat("#{alternate_on}"), "1");
  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(Everyday, QuestionMarkExplainsTheKeysOfTheTab) {
  // The tab's change is waited for before "?": two keys in one read are a burst, no command.
  struct Case {
    std::string lang, tabKey, tabShows, title, row;
  } cases[] = {
      {"en", "", "", "⌨ Keys", "water the plant"},
      {"ru", "2", "Вт   Ср", "⌨ Клавиши", "перейти к задачам дня"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    Session s;
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", c.lang));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitForExactFrame());
    if (!c.tabKey.empty()) {
      s.Key(c.tabKey);
      ASSERT_TRUE(s.WaitFor(c.tabShows));
    }
    s.Key("?");
    ASSERT_TRUE(s.WaitFor(c.title));
    EXPECT_TRUE(shows(s, c.row)) << Numbered(s.Rows());
    s.Key("x");  // any key closes it, and does nothing else
    ASSERT_TRUE(s.WaitForGone(c.title));
    ASSERT_TRUE(s.WaitForExactFrame());
  }
}

// The day names of the calendar's header row, left to right: the first row
// that holds all seven of `names` as words.
std::vector<std::string> headerDays(Session& s, const std::vector<std::string>& names) {
  for (const std::string& row : s.Rows()) {
    std::vector<std::string> found;
    std::istringstream words(row);
    for (std::string word; words >> word;) {
      if (std::find(names.begin(), names.end(), word) != names.end()) found.push_back(word);
    }
    if (found.size() == names.size()) return found;
  }
  return {};
}

// week_start in settings.toml decides the calendar's first column, in the
// wide grid and in the compact one; without it the week starts on Sunday.
TEST(Everyday, TheWeekStartsWhereTheSettingsSay) {
  using Days = std::vector<std::string>;
  const Days wideEn = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const Days compactEn = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  const Days ru = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
  // Sunday moved from the end to the front.
  auto fromSunday = [](Days days) {
    std::rotate(days.begin(), days.end() - 1, days.end());
    return days;
  };
  struct Case {
    std::string lang, setting;
    Days wide, compact;
  } cases[] = {
      {"en", "week_start = 'monday'", wideEn, compactEn},
      {"ru", "week_start = 'monday'", ru, ru},
      {"en", "", fromSunday(wideEn), fromSunday(compactEn)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang + " " + c.setting);
    SessionOptions options;
    options.width = 110;
    options.height = 34;
    Session s(options);
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, c.setting, c.lang));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitForExactFrame());
    s.Key("2");
    EXPECT_TRUE(s.WaitUntil([&] { return headerDays(s, c.wide) == c.wide; })) << Numbered(s.Rows());
    s.Resize(80, 24);
    EXPECT_TRUE(s.WaitUntil([&] { return headerDays(s, c.compact) == c.compact; }))
        << Numbered(s.Rows());
    ASSERT_TRUE(s.WaitForExactFrame());
    s.Key("q");
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.ReadSettings().find("week_start") != std::string::npos, !c.setting.empty());
  }
}

}  // namespace
}  // namespace vesk::e2e
