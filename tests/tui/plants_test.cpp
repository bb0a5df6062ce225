// The plants tab: grid geometry, cards, the scroll indicator, the details
// and the cursor.

#include "tui/plants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "term/ansi.hpp"
#include "tui/dashboard_fixture.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::onlySGR;
using testing::splitLines;

model::Plant plant(std::string name, std::string location = "office") {
  model::Plant p;
  p.ID = 1;
  p.Name = std::move(name);
  p.Location = std::move(location);
  p.BaseIntervalDays = 7;
  p.WaterLevel = 60;
  p.State = model::PlantState::Normal;
  p.LastUpdatedAt = model::Time::Now();
  p.CreatedAt = p.LastUpdatedAt;
  return p;
}

// A model without a store, sized w x h, with n plants.
Model gardenOf(int n, int w = 80, int h = 24) {
  Model m;
  m.lang = model::Language::English;
  m.now = model::Time::Now();
  m.splash.splashPhase = SplashPhase::Done;
  for (int i = 0; i < n; ++i) m.plants.push_back(plant("Plant " + std::to_string(i)));
  setUpTheme(m);
  onWindowSize(m, term::WindowSizeMsg{w, h});
  return m;
}

// At 80 columns a long month does not fit a card's date line: the short form
// of the same day comes before any cut.
TEST_F(DashboardTest, CardsShowTheirDateWholeAt80Columns) {
  for (const char* lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    Model m = gardenOf(3, 80, 24);
    m.lang = model::ParseLanguage(lang);
    // September: the longest month name in English, and long in Russian too.
    const model::Time now = model::Time::Date(2026, 9, 10, 12, 0, 0, 0, model::Zone::UTC());
    m.services.clock = [now] { return now; };
    m.now = now;
    for (model::Plant& p : m.plants) p.LastUpdatedAt = p.CreatedAt = now;
    int dateLines = 0;
    for (const std::string& line : splitLines(renderGrid(m))) {
      const std::string text = term::ansi::Strip(line);
      if (text.find("📅") == std::string::npos) continue;
      ++dateLines;
      EXPECT_EQ(text.find("…"), std::string::npos) << text;
    }
    EXPECT_GT(dateLines, 0);
  }
}

TEST_F(DashboardTest, SlotWidthsFillTheGridExactly) {
  struct Case {
    int width;
    std::array<int, 3> slots;
  };
  for (Case c : {Case{40, {11, 11, 10}}, Case{47, {13, 13, 13}}, Case{80, {24, 24, 24}},
                 Case{200, {64, 64, 64}}}) {
    SCOPED_TRACE(c.width);
    Model m = gardenOf(9, c.width, 24);
    EXPECT_EQ(plantCardSlotWidths(m), c.slots);
    EXPECT_EQ(plantCardContentWidth(m, 1), c.slots[1] - 2);
    EXPECT_EQ(plantCardContentWidth(m, 7), c.slots[0] - 2);  // outside 0..2 counts as 0
    // Each drawn card is exactly as wide as its slot.
    for (const std::string& line : splitLines(renderGrid(m))) {
      EXPECT_EQ(term::Width(line), c.slots[0] + c.slots[1] + c.slots[2]) << term::ansi::Strip(line);
    }
  }
}

TEST_F(DashboardTest, ALongNameGrowsItsRowOnly) {
  Model m = gardenOf(6);
  m.plants[2].Name = "Very long botanical name that needs more than two lines to be written out";
  EXPECT_EQ(plantGridRowHeights(m), (std::vector<int>{7, 6}));
  const std::vector<std::string> lines = splitLines(renderGrid(m));
  ASSERT_EQ(lines.size(), 13u);
  // The name is cut on its second line with an ellipsis.
  EXPECT_NE(term::ansi::Strip(lines[2]).find("…"), std::string::npos)
      << term::ansi::Strip(lines[2]);
}

TEST_F(DashboardTest, ScrollIndicatorThumbAndText) {
  Model m = gardenOf(14);  // two rows: seven columns
  EXPECT_EQ(renderScrollIndicator(gardenOf(6)), "");
  m.grid.viewportCol = 1;
  EXPECT_EQ(term::ansi::Strip(renderScrollIndicator(m)),
            "  ◀ [░░░████████░░░░░░░░░] ▶   col 2–4 / 7");
  m.grid.viewportCol = 4;
  EXPECT_EQ(term::ansi::Strip(renderScrollIndicator(m)),
            "  ◀ [░░░░░░░░░░░░████████] ▶   col 5–7 / 7");
}

TEST_F(DashboardTest, CursorStopsAtEdgesAndClampsIntoAPartColumn) {
  struct Case {
    int plants;
    int row, col;
    std::string key;
    int wantRow, wantCol, wantViewport;
  };
  const Case cases[] = {
      {7, 0, 0, "k", 0, 0, 0},    {7, 0, 0, "h", 0, 0, 0},    {7, 1, 0, "j", 1, 0, 0},
      {7, 0, 0, "down", 1, 0, 0}, {7, 1, 2, "l", 0, 3, 1},  // into the one-plant column
      {7, 0, 3, "j", 0, 3, 1},                              // last plant: nothing below
      {7, 0, 3, "l", 0, 3, 1},    {7, 0, 3, "left", 0, 2, 1}, {1, 0, 0, "l", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.plants) + " plants, " + c.key);
    Model m = gardenOf(c.plants);
    m.grid.cursorRow = c.row;
    m.grid.cursorCol = c.col;
    scrollToFocused(m);
    m.status = "old";
    handlePlantsKey(m, testing::key(c.key));
    EXPECT_EQ(m.grid.cursorRow, c.wantRow);
    EXPECT_EQ(m.grid.cursorCol, c.wantCol);
    EXPECT_EQ(m.grid.viewportCol, c.wantViewport);
  }
  // Seven plants: moving right from the third column scrolls by one.
  Model m = gardenOf(7);
  m.grid.cursorCol = 2;
  handlePlantsKey(m, testing::key("l"));
  EXPECT_NE(term::ansi::Strip(renderScrollIndicator(m)).find("col 2–4 / 4"), std::string::npos);
  EXPECT_EQ(m.status, "");
}

TEST_F(DashboardTest, CardAndDetailsOfAThirstyPlant) {
  Model m = gardenOf(1);
  m.plants[0].State = model::PlantState::WaterNow;
  m.plants[0].Location = "living_room";
  m.plants[0].ConsecutivePostpones = 1;
  std::string tab = term::ansi::Strip(renderPlantsTab(m));
  EXPECT_NE(tab.find("┏"), std::string::npos);  // thick frame when focused
  EXPECT_NE(tab.find("💧 Plant 0"), std::string::npos);
  EXPECT_NE(tab.find("📍 Living Room"), std::string::npos);
  EXPECT_NE(tab.find("📅 WATER TODAY!"), std::string::npos);
  EXPECT_EQ(tab.find("Tip:"), std::string::npos);
  EXPECT_NE(tab.find("📋 DETAILS: Plant 0 [Indoor (Living Room)]"), std::string::npos) << tab;
  EXPECT_NE(tab.find("• Status: Critical thirst"), std::string::npos);

  m.plants[0].ConsecutivePostpones = 2;
  m.lang = model::Language::Russian;
  tab = term::ansi::Strip(renderPlantsTab(m));
  EXPECT_NE(tab.find("📍 Гостиная"), std::string::npos);
  // The tip is the fifth detail line; a taller terminal shows it.
  onWindowSize(m, term::WindowSizeMsg{80, 40});
  tab = term::ansi::Strip(renderPlantsTab(m));
  EXPECT_NE(tab.find("2 отложения подряд"), std::string::npos) << tab;
}

TEST_F(DashboardTest, OutsideTextKeepsCardsExactAndTheTerminalSafe) {
  const std::string names[] = {
      "Fern\x1b[2J\x1b]0;owned\x07",  // escape sequences
      "Bad \xff\xfe utf8 \xc3",       // invalid UTF-8
      "שרך ירוק מאוד",                // right to left
      "羊歯植物の大きな鉢植え",       // wide
      "Tab\tand\nnewline\r",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Model m = gardenOf(3);
    m.plants[0].Name = name;
    m.plants[0].Location = name;
    m.detailLog = {{1, 1, name, "note", name, model::Time::Now()}};
    // The same text in the dialogs spliced over the frame: the edit form's
    // field and the delete confirmation's title.
    for (const std::string_view dialogKey : {"", "e", "d"}) {
      SCOPED_TRACE(dialogKey);
      const Model shown = dialogKey.empty() ? m : press(m, dialogKey);
      EXPECT_EQ(shown.dialogOpen(), !dialogKey.empty());
      const std::string view = View(shown);
      EXPECT_TRUE(onlySGR(view));
      for (const std::string& line : splitLines(view))
        EXPECT_EQ(term::Width(line), 80) << term::ansi::Strip(line);
    }
  }
}

TEST_F(DashboardTest, NoPlantsShowsTheEmptyText) {
  Model m = gardenOf(0);
  EXPECT_NE(term::ansi::Strip(renderPlantsTab(m)).find("No plants yet."), std::string::npos);
  EXPECT_EQ(selectedPlant(m), nullptr);
  EXPECT_FALSE(handlePlantsKey(m, testing::key("j")));
}

// "o" cycles the cards' order; the focus stays on its plant, the order is
// kept in the settings file, and the default leaves the file without the key.
TEST_F(DashboardTest, OrderKeyResortsKeepsTheFocusAndIsRemembered) {
  exec("UPDATE plants SET water_level = 90");
  exec("UPDATE plants SET water_level = 3 WHERE name = 'Monstera'");
  exec("UPDATE plants SET water_level = 30 WHERE name = 'Cactus'");
  Model m = loadedModel();
  const auto names = [](const Model& model) {
    std::vector<std::string> out;
    for (const model::Plant& p : model.plants) out.push_back(p.Name);
    return out;
  };
  const std::vector<std::string> added = names(m);
  m = focus(std::move(m), added.back() == "Monstera" ? 1 : 0);
  const int64_t focusedID = selectedPlant(m)->ID;
  const auto settingsText = [&] {
    std::ifstream in(dir_ / "settings.toml");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  m = keys(std::move(m), {"o"});
  EXPECT_EQ(m.plantOrder, model::PlantOrder::Thirst);
  EXPECT_EQ(m.status, "Order: thirstiest first");
  // A 5-day plant at 3% is due before a 21-day cactus at 30%, which is due
  // before the plants that are nearly full.
  ASSERT_GE(m.plants.size(), 2U);
  EXPECT_EQ(m.plants[0].Name, "Monstera");
  EXPECT_EQ(selectedPlant(m)->ID, focusedID);
  EXPECT_NE(settingsText().find("plant_order = 'thirst'"), std::string::npos) << settingsText();

  m = keys(std::move(m), {"o"});
  std::vector<std::string> byName = added;
  std::sort(byName.begin(), byName.end());
  EXPECT_EQ(names(m), byName);
  EXPECT_EQ(selectedPlant(m)->ID, focusedID);

  // A dashboard started on the file finds the order there.
  Model again = New({.store = store_.get(), .weather = weather_}, false);
  for (const Msg& msg : testing::runCommands(loadPlants(store_.get())))
    again = send(std::move(again), msg).first;
  EXPECT_EQ(again.plantOrder, model::PlantOrder::Name);
  EXPECT_EQ(names(again), byName);

  m = keys(std::move(m), {"o", "o"});
  EXPECT_EQ(m.plantOrder, model::PlantOrder::Added);
  EXPECT_EQ(names(m), added);
  EXPECT_EQ(settingsText().find("plant_order"), std::string::npos) << settingsText();
}

}  // namespace
}  // namespace vesk::tui
