// The care log tab: sizes, scrolling by keys and wheel, columns and rows.
#include "tui/carelog.hpp"

#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "term/ansi.hpp"
#include "tui/styles.hpp"

namespace vesk::tui {
namespace {

using term::ansi::Strip;
using testing::DashboardTest;
using testing::splitLines;

// Puts made-up entries straight into the model's care log, draws the tab or a single row and looks
// for the expected text; the store plays no part in what is shown. Scrolling is tested through the
// offset that keys and wheel leave behind. Entries are numbered from 0 in their plant names, while
// the indicator counts rows from 1, so "40–50" ends with "Plant 49".
model::CareLogEntry entry(int i, std::string plant = "Fern",
                          std::string message = "Полив отложен (+1 день)") {
  model::CareLogEntry e;
  e.ID = i;
  e.PlantName = std::move(plant);
  e.Message = std::move(message);
  // Built in the local zone, so a row shows 09:07 wherever the test runs.
  e.CreatedAt = model::Time::Date(2026, 5, 3, 9, 7, 0, 0, model::Time::Now().zone());
  return e;
}

std::vector<model::CareLogEntry> entries(int n) {
  std::vector<model::CareLogEntry> out;
  for (int i = 0; i < n; ++i) out.push_back(entry(i, "Plant " + std::to_string(i)));
  return out;
}

// The tab's lines inside the box, without styles and box edges.
std::vector<std::string> boxLines(const Model& m) {
  std::vector<std::string> out;
  for (const std::string& line : splitLines(Strip(renderCareLogTab(m)))) {
    if (line.find("│") == std::string::npos) continue;
    // The edge character is several bytes long in UTF-8, so its string size is skipped, not one
    // byte. Lines without it, such as the top and bottom border, are left out.
    std::string inner = line.substr(line.find("│") + std::string("│").size());
    out.push_back(inner.substr(0, inner.rfind("│")));
  }
  return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(DashboardTest, CareLogSizesAtHeight24) {
  struct Case {
    int entries;
    int visible;
    std::string indicator;  // empty: none shown
  };
  // The 13 body lines are the header and 12 rows. From 13 entries on, the indicator takes one of
  // them and 11 rows remain.
  for (const Case& c :
       {Case{0, 12, ""}, Case{12, 12, ""}, Case{13, 11, "1–11 / 13"}, Case{50, 11, "1–11 / 50"}}) {
    SCOPED_TRACE(c.entries);
    // A height of 0, before the window size is known, has to give the same layout as 24.
    for (int height : {0, 24}) {
      Model m = newModel();
      m.height = height;
      m.careLog = entries(c.entries);
      EXPECT_EQ(careLogBodyLines(m), 13);
      EXPECT_EQ(careLogVisibleLines(m), c.visible);
      if (c.entries == 0) continue;
      std::vector<std::string> lines = boxLines(m);
      // Padding, title, header, indicator when shown, the visible rows, padding.
      EXPECT_EQ(static_cast<int>(lines.size()), 4 + (c.indicator.empty() ? 0 : 1) + c.visible);
      EXPECT_EQ(contains(lines, "▲ "), !c.indicator.empty());
      if (!c.indicator.empty()) {
        EXPECT_TRUE(contains(lines, "▲ " + c.indicator + " ▼"));
      }
      // The last row in view: with 50 entries and 11 visible it is min(50, 11) - 1, "Plant 10".
      EXPECT_TRUE(contains(lines, "Plant " + std::to_string(std::min(c.entries, c.visible) - 1)));
      EXPECT_FALSE(contains(lines, "Plant " + std::to_string(c.visible) + " "));
    }
  }
}

TEST_F(DashboardTest, CareLogEmptyShowsTheEmptyText) {
  Model m = newModel();
  m.careLog.clear();
  std::vector<std::string> lines = boxLines(m);
  ASSERT_EQ(lines.size(), 4u);  // with the box's padding lines
  EXPECT_TRUE(contains(lines, "📝 Care Log"));
  EXPECT_TRUE(contains(lines, "No care events yet."));
}

TEST_F(DashboardTest, CareLogPagesThroughFiftyEntries) {
  Model m = newModel();
  m.tab = Tab::CareLog;
  m.careLog = entries(50);
  m = press(std::move(m), "pgup");
  EXPECT_EQ(m.careLogView.careLogOffset, 0);
  // A page is the 11 visible rows and the last offset is 50 - 11 = 39, so 33 + 11 stops at 39 and
  // a further page stays there.
  for (int want : {11, 22, 33, 39, 39}) {
    m = press(std::move(m), "pgdown");
    EXPECT_EQ(m.careLogView.careLogOffset, want);
  }
  m = press(std::move(m), "j");
  EXPECT_EQ(m.careLogView.careLogOffset, 39);
  std::vector<std::string> lines = boxLines(m);
  EXPECT_TRUE(contains(lines, "▲ 40–50 / 50 ▼"));
  EXPECT_TRUE(contains(lines, "Plant 49"));
  // At the end the down arrow is dim, the up arrow bright.
  const std::string body = renderCareLogTab(m);
  EXPECT_NE(body.find(scrollHintStyle().Render("▼")), std::string::npos);
  EXPECT_NE(body.find(scrollArrowStyle().Render("▲")), std::string::npos);

  struct Step {
    std::string key;
    int offset;
  };
  // Each step goes on from the offset before it: ctrl+u takes 37 back by 11 to 26, ctrl+d takes 27
  // on to 38, and an unbound key changes nothing.
  for (const Step& s : {Step{"k", 38}, Step{"up", 37}, Step{"ctrl+u", 26}, Step{"down", 27},
                        Step{"ctrl+d", 38}, Step{"x", 38}}) {
    m = press(std::move(m), s.key);
    EXPECT_EQ(m.careLogView.careLogOffset, s.offset) << s.key;
  }
  EXPECT_EQ(m.status, "");
}

TEST_F(DashboardTest, CareLogWheelMovesAPageOfAtLeastThree) {
  struct Case {
    int height;
    int step;
  };
  // The step is the height less 13: 47 at 60 and 11 at 24. Height 12 would give -1 and is raised
  // to 3.
  for (Case c : {Case{60, 47}, Case{24, 11}, Case{12, 3}}) {
    SCOPED_TRACE(c.height);
    Model m = newModel();
    m.height = c.height;
    m.careLog = entries(50);
    EXPECT_EQ(careLogWheelStep(m), c.step);
    handleCareLogWheel(m, term::MouseButton::WheelDown);
    EXPECT_EQ(m.careLogView.careLogOffset, std::min(c.step, 50 - careLogVisibleLines(m)));
    handleCareLogWheel(m, term::MouseButton::Left);
    EXPECT_EQ(m.careLogView.careLogOffset, std::min(c.step, 50 - careLogVisibleLines(m)));
    handleCareLogWheel(m, term::MouseButton::WheelUp);
    EXPECT_EQ(m.careLogView.careLogOffset, 0);
  }
}

TEST(CareLogColumns, WidthsFollowTheInnerWidth) {
  struct Case {
    int inner;
    CareLogColumns want;
  };
  // The three columns leave four cells free: 15 + 16 + 65 + 4 = 100. At 45 the plant column
  // reaches its full 16 and further width goes to the event. At 30 the minimum widths 15, 8 and 10
  // are kept, though they no longer fit.
  for (Case c : {Case{44, {15, 15, 10}}, Case{45, {15, 16, 10}}, Case{100, {15, 16, 65}},
                 Case{30, {15, 8, 10}}}) {
    EXPECT_EQ(careLogColWidths(c.inner), c.want) << c.inner;
  }
}

TEST_F(DashboardTest, CareLogRowsAreTranslatedCutAndSanitized) {
  Model m = newModel();
  m.lang = model::Language::English;
  const int w = 45;  // plant 16, event 10
  // The name is exactly 16 cells and stays whole, while the translated message is cut to nine
  // cells and an ellipsis. The name of 17 cells further down loses its end in the same way.
  const std::string row =
      Strip(renderCareLogRow(m, w, entry(1, "Sixteen cells ok", "Полив отложен (+1 день)")));
  EXPECT_EQ(row, "May 3 09:07  Sixteen cells ok  Watering …");

  m.lang = model::Language::Russian;
  EXPECT_EQ(Strip(renderCareLogRow(m, w, entry(1, "Seventeen cells x", "Полив"))),
            "3 май 09:07  Seventeen cells…  Полив");

  // Text from the database never reaches the terminal as a control sequence.
  const std::string hostile = renderCareLogRow(m, 100, entry(1, "Fern\x1b[2J", "note\x1b]0;x\x07"));
  EXPECT_EQ(Strip(hostile).find('\x1b'), std::string::npos);
  EXPECT_EQ(Strip(hostile).find('\x07'), std::string::npos);

  // Wide characters: every box line keeps the box's width.
  m.careLog = {entry(1, "樱花樱花樱花樱花樱花",
                     "水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水水")};
  // Ten of these characters take 20 cells, more than the plant column holds. A cut that counted
  // characters or bytes would push the right edge out of line.
  for (const std::string& line : splitLines(renderCareLogTab(m))) {
    EXPECT_EQ(term::Width(line), headerTextWidth(m)) << Strip(line);
  }
}

}  // namespace
}  // namespace vesk::tui
