// The mouse: the gate, tab labels, footer hints, plant cards and the wheel.
#include "tui/mouse.hpp"

#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "term/ansi.hpp"
#include "tui/carelog.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::dialogOf;
using testing::isQuit;
using testing::splitLines;
using testing::ticks;

// Coordinates are zero-based screen cells; the tab labels are on row 1. Wheel events use the same
// Press action and differ only in the button, so the wheel tests build theirs here too.
term::MouseMsg mouseAt(int x, int y, term::MouseButton b = term::MouseButton::Left) {
  return term::MouseMsg{.x = x, .y = y, .action = term::MouseAction::Press, .button = b};
}

// Clicks are mostly aimed at places read from the layout or from the drawn screen, so a test still
// hits its label when the wording or the language changes.
class MouseTest : public DashboardTest {
 protected:
  // A tab without a region records a failure and gives -1 but does not stop the caller, which goes
  // on to click at column -1.
  static int labelStart(const Model& m, Tab t) {
    for (const tabRegion& r : tabRegions(m)) {
      if (r.tab == t) return r.x0;
    }
    ADD_FAILURE() << "no region for tab " << static_cast<int>(t);
    return -1;
  }
  // Column of text on screen row y, as drawn.
  static int columnOf(const Model& m, int y, std::string_view text) {
    // Styling is stripped first, since escape bytes could split the text and would count in the
    // offset. y indexes the lines unchecked, so it must be a row the view draws.
    const std::string row = term::ansi::Strip(splitLines(View(m))[static_cast<std::size_t>(y)]);
    const std::size_t at = row.find(text);
    if (at == std::string::npos) {
      ADD_FAILURE() << text << " not on row " << y << ": " << row;
      return -1;
    }
    // find gives a byte offset, not a column: two Cyrillic letters before the text take four bytes
    // but two cells. Measuring the width of the prefix gives the column a click needs.
    return term::ansi::Width(row.substr(0, at));
  }
};

TEST_F(MouseTest, IgnoredDuringTheSplashAndOnTooSmallTerminals) {
  struct Case {
    std::string name;
    int w, h;
    bool splash;
    bool acts;
  };
  // 40 x 10 still takes clicks, while one column or one row below those limits is refused. A size
  // of 0 x 0 means not known yet and does not block.
  const Case cases[] = {
      {"splash", 80, 24, true, false},     {"39 columns", 39, 24, false, false},
      {"9 rows", 80, 9, false, false},     {"40 x 10", 40, 10, false, true},
      {"size unknown", 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = loadedModel();
    // Taken while the model has its loaded size, so each case clicks the same column and only the
    // gate can change the outcome.
    const int x = labelStart(m, Tab::Calendar);
    m.width = c.w;
    m.height = c.h;
    // This case keeps 80 x 24, which is large enough, so the splash phase alone must stop the
    // click.
    if (c.splash) m.splash.splashPhase = SplashPhase::Hold;
    EXPECT_EQ(send(m, mouseAt(x, 1)).first.tab, c.acts ? Tab::Calendar : Tab::Plants);
  }
}

TEST_F(MouseTest, TabRegionsFollowTheLabelsInBothLanguages) {
  for (model::Language lang : {model::Language::English, model::Language::Russian}) {
    SCOPED_TRACE(model::LanguageCode(lang));
    // 200 columns leave room for five labels in either language; the narrow case is checked after
    // the loop.
    Model m = loadedModel(200, 60);
    m.lang = lang;
    const std::vector<std::string> labels = tabLabels(m);
    const std::vector<tabRegion> regions = tabRegions(m);
    ASSERT_EQ(regions.size(), 5u);
    // Labels start at column 4 with three blank columns between them. A label 6 cells wide covers
    // columns 4 to 9, has x1 = 10, and the next one starts at 13.
    int x = 4;
    for (int t = 0; t < 5; ++t) {
      const tabRegion& r = regions[static_cast<std::size_t>(t)];
      EXPECT_EQ(r, (tabRegion{static_cast<Tab>(t), x,
                              x + term::ansi::Width(labels[static_cast<std::size_t>(t)])}));
      // A region is half open: x0 and x1 - 1 are its first and last columns, and x1 already
      // belongs to the gap. It is one row high, so row 2 misses.
      EXPECT_EQ(tabAt(m, r.x0, 1), r.tab);
      EXPECT_EQ(tabAt(m, r.x1 - 1, 1), r.tab);
      EXPECT_EQ(tabAt(m, r.x1, 1), std::nullopt);  // the gap
      EXPECT_EQ(tabAt(m, r.x0, 2), std::nullopt);
      // Each label starts where the screen shows it.
      EXPECT_EQ(columnOf(m, 1, labels[static_cast<std::size_t>(t)]), r.x0);
      x = r.x1 + 3;
    }
  }
  // At 80 columns the Russian tab bar gives way to the weather: nothing
  // under the weather text is a tab.
  Model m = loadedModel();
  m.lang = model::Language::Russian;
  const std::vector<tabRegion> regions = tabRegions(m);
  ASSERT_FALSE(regions.empty());
  const int weatherAt = columnOf(m, 1, weatherHeaderText(m));
  // x1 is exclusive, so being strictly less leaves at least one blank column between the last
  // label and the weather.
  EXPECT_LT(regions.back().x1, weatherAt);
  for (int x = weatherAt; x < 76; ++x) EXPECT_EQ(tabAt(m, x, 1), std::nullopt) << x;
}

TEST_F(MouseTest, ClickingALabelActivatesItsTab) {
  Model m = loadedModel();
  m.status = "Watered";
  // The calendar starts away from its defaults so that the reset made by switching to it can be
  // seen.
  m.calendar.calFocus = CalFocus::Tasks;
  m.calendar.taskCursor = 2;
  auto [calendar, none] = send(m, mouseAt(labelStart(m, Tab::Calendar), 1));
  EXPECT_EQ(calendar.tab, Tab::Calendar);
  EXPECT_EQ(calendar.status, "");
  EXPECT_EQ(calendar.calendar.calFocus, CalFocus::Grid);
  EXPECT_EQ(calendar.calendar.taskCursor, 0);
  EXPECT_FALSE(none);

  // The label of the tab shown does nothing.
  calendar.status = "kept";
  EXPECT_EQ(send(calendar, mouseAt(labelStart(calendar, Tab::Calendar), 1)).first.status, "kept");

  // About starts its animation; its screen has no tab bar.
  auto [about, tick] = send(m, mouseAt(labelStart(m, Tab::About), 1));
  EXPECT_EQ(about.tab, Tab::About);
  // ticks lists the timers in a command as pairs of delay and message. Exactly one is expected: a
  // second would run the animation twice.
  ASSERT_EQ(ticks(tick).size(), 1u);
  EXPECT_TRUE(std::holds_alternative<aboutFogTickMsg>(ticks(tick)[0].second));
  EXPECT_EQ(send(about, mouseAt(labelStart(m, Tab::Plants), 1)).first.tab, Tab::About);

  // With a dialog open the labels still switch, and the dialog stays.
  m.dialog = dialogOf(Overlay::AddPlant);
  Model switched = send(m, mouseAt(labelStart(m, Tab::Settings), 1)).first;
  EXPECT_EQ(switched.tab, Tab::Settings);
  EXPECT_EQ(switched.overlay(), Overlay::AddPlant);
}

TEST_F(MouseTest, ClickableFooterHintsAndTheirKeys) {
  for (model::Language lang : {model::Language::English, model::Language::Russian}) {
    // Each case names a tab, a dialog and the expected clicks. Only the key of each click is
    // compared here, and it must be the same in both languages although the hints are translated.
    for (const testing::FooterClicks& c : testing::footerClickCases()) {
      SCOPED_TRACE(std::string(model::LanguageCode(lang)) + " " + c.name);
      Model m = loadedModel(200, 60);
      m.lang = lang;
      m.tab = c.tab;
      m.dialog = dialogOf(c.overlay);
      std::vector<std::string> keys, want;
      // A width of 500 instead of the model's 200 keeps hints from being dropped for lack of room,
      // so the whole list can be compared in order.
      for (const FooterRegion& r : footerHintLayout(currentFooterHints(m), 500).regions)
        keys.push_back(r.Key);
      for (const auto& click : c.clicks) want.push_back(click.second);
      EXPECT_EQ(keys, want);
    }
  }
}

TEST_F(MouseTest, FooterClicksActLikeTheirKeys) {
  // The About screen's footer sits on the last row from column 0.
  Model about = loadedModel();
  about.tab = Tab::About;
  const int q = columnOf(about, 23, "q quit");
  EXPECT_EQ(footerRegionAt(about, q, 23), "q");
  EXPECT_TRUE(isQuit(send(about, mouseAt(q, 23)).second));
  // One row above the footer the same column does nothing.
  EXPECT_FALSE(send(about, mouseAt(q, 22)).second);
  // This hint is drawn but has no key to send, so a click on it gives no command.
  EXPECT_FALSE(send(about, mouseAt(columnOf(about, 23, "Tab switch"), 23)).second);

  // The framed footer starts at column 4 on row contentBodyHeight + 3; a
  // hint that did not fit has no region.
  Model careLog = loadedModel();
  careLog.tab = Tab::CareLog;
  const int cq = columnOf(careLog, 22, "q quit");
  EXPECT_TRUE(isQuit(send(careLog, mouseAt(cq, 22)).second));
  EXPECT_FALSE(send(careLog, mouseAt(columnOf(careLog, 22, "PgUp/PgDn"), 22)).second);
  Model plants = loadedModel();
  EXPECT_EQ(term::ansi::Strip(splitLines(View(plants))[22]).find("q quit"), std::string::npos);
  // Where a dropped hint might have stood, the row must not answer either.
  EXPECT_EQ(footerRegionAt(plants, 75, 22), std::nullopt);
}

TEST_F(MouseTest, ClickedKeysGoToTheRoomsNeverToTheTabs) {
  Model m = loadedModel();
  m.dialog = dialogOf(Overlay::AddPlant);
  // handleClickKey changes the model it is given, so it works on a copy. With the dialog open, q
  // goes to the dialog and cancels it; no quit command comes back.
  Model cancelled = m;
  EXPECT_FALSE(handleClickKey(cancelled, "q"));
  EXPECT_FALSE(cancelled.dialogOpen());
  EXPECT_EQ(cancelled.status, "Add plant cancelled");

  // On the keyboard tab switches tabs, but a clicked key skips that step and reaches only the
  // current screen or dialog.
  for (std::string_view name : {"1", "5", "tab"}) {
    Model plants = loadedModel();
    handleClickKey(plants, name);
    EXPECT_EQ(plants.tab, Tab::Plants) << name;
  }

  struct Case {
    std::string name;
    // No code means synthKey must refuse the name.
    std::optional<term::Key> code;
    std::u32string runes;
  };
  // A single character becomes a Runes key, counted in characters and not in bytes: ж is two bytes
  // but one rune. Longer names must be known ones, so "ab" and "pgup" give nothing.
  const Case cases[] = {
      {" ", term::Key::Runes, U" "}, {"q", term::Key::Runes, U"q"},
      {"ж", term::Key::Runes, U"ж"}, {"enter", term::Key::Enter, U""},
      {"esc", term::Key::Esc, U""},  {"tab", term::Key::Tab, U""},
      {"up", term::Key::Up, U""},    {"ab", std::nullopt, U""},
      {"", std::nullopt, U""},       {"ctrl+c", std::nullopt, U""},
      {"pgup", std::nullopt, U""},
  };
  for (const Case& c : cases) {
    std::optional<term::KeyMsg> k = synthKey(c.name);
    // Stops the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(k.has_value(), c.code.has_value()) << c.name;
    if (!k) continue;
    EXPECT_EQ(k->code, *c.code) << c.name;
    EXPECT_EQ(k->runes, c.runes) << c.name;
  }
}

TEST_F(MouseTest, WheelMovesTheSettingsCursorOnlyOverItsList) {
  Model m = loadedModel();
  m.tab = Tab::Settings;
  m = send(m, mouseAt(10, 5, term::MouseButton::WheelUp)).first;
  EXPECT_EQ(m.settings.cursor, kSettingsRows - 1);  // wraps from the first row
  // Wraps back to the first row, which leaves the cursor at 0 for the cases below.
  m = send(m, mouseAt(10, 5, term::MouseButton::WheelDown)).first;
  EXPECT_EQ(m.settings.cursor, 0);

  struct Case {
    std::string name;
    int x, y;
    term::MouseButton button;
    bool searching;
  };
  // From row 0 a wheel down that got through would move the cursor to 1, so 0 afterwards proves it
  // was ignored.
  const Case still[] = {
      {"left of the list", 3, 5, term::MouseButton::WheelDown, false},
      {"on the status line", 10, 21, term::MouseButton::WheelDown, false},
      {"sideways", 10, 5, term::MouseButton::WheelLeft, false},
      {"city search active", 10, 5, term::MouseButton::WheelDown, true},
  };
  for (const Case& c : still) {
    Model s = m;
    s.settings.citySelecting = c.searching;
    EXPECT_EQ(send(s, mouseAt(c.x, c.y, c.button)).first.settings.cursor, 0) << c.name;
  }
}

TEST_F(MouseTest, WheelScrollsTheCareLogOnlyOverItsPanel) {
  Model m = loadedModel();
  m.tab = Tab::CareLog;
  // Fifty entries are more than the panel shows, so a full wheel step is possible without being
  // cut at the end of the log.
  m.careLog.assign(50, model::CareLogEntry{1, 1, "Fern", "watered", "Watered", model::Time::Now()});
  Model down = send(m, mouseAt(10, 5, term::MouseButton::WheelDown)).first;
  EXPECT_EQ(down.careLogView.careLogOffset, careLogWheelStep(m));
  EXPECT_EQ(send(down, mouseAt(10, 5, term::MouseButton::WheelUp)).first.careLogView.careLogOffset,
            0);

  struct Case {
    std::string name;
    int x, y;
    term::MouseButton button;
  };
  const Case still[] = {
      {"on the status line", 10, 21, term::MouseButton::WheelDown},
      {"on the tab bar", 10, 1, term::MouseButton::WheelDown},
      {"sideways", 10, 5, term::MouseButton::WheelRight},
  };
  for (const Case& c : still)
    EXPECT_EQ(send(m, mouseAt(c.x, c.y, c.button)).first.careLogView.careLogOffset, 0) << c.name;
}

TEST_F(MouseTest, WheelDoesNothingOnTheOtherTabs) {
  for (Tab t : {Tab::Plants, Tab::Calendar, Tab::About}) {
    Model m = loadedModel();
    m.tab = t;
    for (auto b : {term::MouseButton::WheelUp, term::MouseButton::WheelDown}) {
      auto [after, cmd] = send(m, mouseAt(10, 5, b));
      EXPECT_EQ(after.grid, m.grid);
      EXPECT_EQ(after.calendar, m.calendar);
      EXPECT_EQ(after.settings.cursor, m.settings.cursor);
      EXPECT_EQ(after.tab, t);
      EXPECT_FALSE(cmd);
    }
  }
}

// Card clicks hit the grid as the plants tab lays it out; they need its row
// heights.
class CardClickTest : public MouseTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked here
  // before the store is used. If either check fails, the test body does not run, and inside never
  // indexes an empty heights_.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MouseTest::SetUp());
    m_ = loadedModel();
    heights_ = plantGridRowHeights(m_);
    ASSERT_FALSE(heights_.empty()) << "the plant grid reports no row heights";
  }
  // A point inside the card at (row, visible column).
  std::pair<int, int> inside(int row, int column) {
    const auto slots = plantCardSlotWidths(m_);
    int x = 4, y = 3;
    for (int k = 0; k < column; ++k) x += slots[static_cast<std::size_t>(k)];
    for (int r = 0; r < row; ++r) y += heights_[static_cast<std::size_t>(r)];
    return {x + 1, y + 1};
  }
  Model m_;
  // Measured once in SetUp and not refreshed when a test replaces the plants.
  std::vector<int> heights_;
};

TEST_F(CardClickTest, ClickFocusesTheCardAndAsksForItsLog) {
  auto [x, y] = inside(1, 2);
  m_.status = "old";
  auto [after, cmd] = send(m_, mouseAt(x, y));
  EXPECT_EQ(after.grid.cursorRow, 1);
  // inside counts visible columns while the cursor counts from the start of the grid, so the
  // viewport offset is added.
  EXPECT_EQ(after.grid.cursorCol, 2 + after.grid.viewportCol);
  EXPECT_EQ(after.status, "");
  EXPECT_NE(testing::find<plantCareLogMsg>(testing::runCommands(cmd)), nullptr);
}

TEST_F(CardClickTest, EmptySlotIsClampedToAPlant) {
  // Three plants: column 1 holds only row 0, column 2 nothing.
  auto plants = store_->ListPlants().value();
  plants.resize(3);
  // Only the message carries the shorter list; the store keeps its plants. heights_ still
  // describes the full grid, so the click lands where row 1 used to be.
  m_ = send(m_, plantsLoadedMsg{plants, {}}).first;
  auto [x, y] = inside(1, 2);
  Model after = send(m_, mouseAt(x, y)).first;
  ASSERT_NE(selectedPlant(after), nullptr);
  // Plants fill a column from top to bottom: the first two take column 0 and the third is at row 0
  // of column 1, the nearest plant to the click.
  EXPECT_EQ(after.grid.cursorCol, 1);
  EXPECT_EQ(after.grid.cursorRow, 0);
}

TEST_F(CardClickTest, CardsIgnoreClicksWhileADialogIsOpen) {
  auto [x, y] = inside(1, 1);
  m_.dialog = dialogOf(Overlay::DeleteConfirm);
  // The whole grid state is compared, so neither the cursor nor the viewport may move.
  EXPECT_EQ(send(m_, mouseAt(x, y)).first.grid, m_.grid);
}

}  // namespace
}  // namespace vesk::tui
