// The screen frame: sizes, the error and too-small screens, header, status
// line and footer.
#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "term/ansi.hpp"
#include "term/layout.hpp"
#include "tui/styles.hpp"

namespace vesk::tui {
namespace {

using term::ansi::Strip;
using testing::DashboardTest;
using testing::splitLines;

TEST_F(DashboardTest, FrameFillsTheTerminalExactly) {
  struct Case {
    int w, h;
  };
  // The 0 by 0 case stands for a terminal of unknown size: the frame is then drawn at 80 by 24, as
  // the expected w and h work out.
  for (Case c : {Case{80, 24}, Case{200, 60}, Case{40, 10}, Case{0, 0}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Model m = send(newModel(), term::WindowSizeMsg{c.w, c.h}).first;
    m.status = "Watered: Fern";
    const int w = c.w > 0 ? c.w : 80, h = c.h > 0 ? c.h : 24;
    std::vector<std::string> lines = splitLines(View(m));
    ASSERT_EQ(static_cast<int>(lines.size()), h);
    for (const std::string& line : lines) EXPECT_EQ(term::Width(line), w) << Strip(line);

    // The frame is counted from both ends: border and header on top; status line, footer and
    // border at the bottom. The footer is therefore the last row but one, and mouse clicks on
    // hints depend on footerY giving that same row.
    EXPECT_EQ(footerY(m), h - 2);
    EXPECT_TRUE(Strip(lines[0]).starts_with(" ╭─"));
    EXPECT_TRUE(Strip(lines[1]).starts_with(" │  All Plants   "));
    EXPECT_TRUE(Strip(lines[1]).ends_with(" City: unavailable  │ ")) << Strip(lines[1]);
    EXPECT_TRUE(Strip(lines[h - 3]).starts_with(" │  Watered: Fern "));
    EXPECT_TRUE(Strip(lines[h - 2]).starts_with(" │  ⌨ Tab/⇧Tab tabs "));
    EXPECT_TRUE(Strip(lines[h - 1]).starts_with(" ╰─"));
    // The body fills what is left, rows 2 to h - 4. On 24 rows that is 2 to 20, or 19 rows.
    for (int row = 2; row < h - 3; ++row) {
      // The frame's sides around whatever the tab draws.
      EXPECT_TRUE(Strip(lines[row]).starts_with(" │  ")) << row;
      EXPECT_TRUE(Strip(lines[row]).ends_with("  │ ")) << row;
    }
  }
}

TEST_F(DashboardTest, TooSmallTerminalShowsOnlyTheMessage) {
  struct Case {
    int w, h;
    bool tooSmall;
  };
  // 40 by 10 is the smallest size accepted, and one column or row less is refused. Width and
  // height are judged separately: an unknown width of 0 falls back to the default, but a height of
  // 5 is still too small.
  for (Case c : {Case{39, 30, true}, Case{80, 9, true}, Case{40, 10, false}, Case{0, 5, true}}) {
    Model m = send(newModel(), term::WindowSizeMsg{c.w, c.h}).first;
    std::string view = View(m);
    EXPECT_EQ(Strip(view) == "Terminal too small!", c.tooSmall) << c.w << "x" << c.h;
  }
  Model ru = send(newModel(), term::WindowSizeMsg{39, 30}).first;
  // This message stays in English whatever the language is set to.
  ru.lang = model::Language::Russian;
  EXPECT_EQ(Strip(View(ru)), "Terminal too small!");
}

TEST_F(DashboardTest, ErrorReplacesTheWholeScreen) {
  Model m = newModel();
  m.err = Error::New("disk \x1b[2J full");
  std::vector<std::string> lines = splitLines(Strip(View(m)));
  ASSERT_EQ(lines.size(), 2u);
  // The escape byte is replaced by U+FFFD, which leaves "[2J" as harmless text. Both lines come
  // out 23 columns wide, as the shorter one is padded to match.
  EXPECT_EQ(lines[0], " Error: disk \uFFFD[2J full ");
  EXPECT_EQ(lines[1], " Press q to quit.      ");
  // Searched in the raw view, because Strip removes such sequences itself and would hide one that
  // got through.
  EXPECT_EQ(View(m).find("\x1b[2J"), std::string::npos);

  m.lang = model::Language::Russian;
  m.splash.splashPhase = SplashPhase::Reveal;  // the error wins over the splash too
  EXPECT_TRUE(Strip(View(m)).starts_with(" Ошибка: disk"));
  EXPECT_NE(Strip(View(m)).find("Нажмите q для выхода."), std::string::npos);
}

TEST_F(DashboardTest, StatusLineIsCutAndHiddenUnderADialog) {
  Model m = newModel();
  m.status = "Plant \x07" + std::string(100, 'x');
  std::string line = renderStatusLine(m, m.status);
  EXPECT_EQ(term::Width(line), 72);
  // The text width is 72, the 80 columns less four on each side. "Plant " and the replaced control
  // character take 7, the ellipsis 1, and 64 of the 100 letters fill the rest.
  EXPECT_EQ(Strip(line), "Plant \uFFFD" + std::string(64, 'x') + "…");

  m.dialog = testing::dialogOf(Overlay::AddPlant);
  std::vector<std::string> lines = splitLines(renderBaseApp(m));
  // Row 21 is the status line of a 24-row screen. With a dialog open it is blank between the
  // sides, although m.status is still set, and the footer in the next row shows the dialog's own
  // keys.
  EXPECT_EQ(Strip(lines[21]), " │" + std::string(76, ' ') + "│ ");
  EXPECT_TRUE(Strip(lines[22]).starts_with(" │  Esc cancel "));
}

TEST_F(DashboardTest, FooterDropsHintsThatDoNotFit) {
  const std::vector<i18n::FooterHint> hints = {
      {"a", "add", "a"}, {"h/l", "move"}, {"q", "quit", "q"}};
  struct Case {
    int width;
    std::string text;
    std::vector<FooterRegion> regions;
  };
  // Regions are half-open column ranges: "a add" covers 0 to 5, and after two separators of three
  // columns and the 8 of "h/l move", "q quit" covers 19 to 25. At width 24 it misses by one column
  // and goes completely. Only the first hint is ever cut short, and "h/l move" gets no region
  // because it has no click key.
  const Case cases[] = {
      {30, "a add │ h/l move │ q quit", {{0, 5, "a"}, {19, 25, "q"}}},
      {24, "a add │ h/l move", {{0, 5, "a"}}},
      {5, "a add", {{0, 5, "a"}}},
      {3, "a …", {{0, 3, "a"}}},
      {0, "…", {{0, 1, "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    FooterLine footer = footerHintLayout(hints, c.width);
    // A width of 0 is treated as 1, so there is always room for the ellipsis.
    const int width = std::max(c.width, 1);
    EXPECT_EQ(term::Width(footer.line), width);
    std::string text = Strip(footer.line);
    EXPECT_EQ(text, c.text + std::string(width - term::Width(c.text), ' '));
    EXPECT_EQ(footer.regions, c.regions);
  }
  EXPECT_EQ(footerHintLayout({}, 6).line, fillStyle().Render("      "));
}

TEST_F(DashboardTest, FooterFollowsTheContext) {
  Model m = newModel();
  struct Case {
    Tab tab;
    Overlay overlay;
    std::vector<std::string> keys;
  };
  // Only hints that fit into 72 columns and can be clicked are listed, so each row shows which
  // keys the mouse can reach at the default size. A longer hint text can push the last key out of
  // its row.
  const Case cases[] = {
      {Tab::Plants, Overlay::None, {"a", "e", "w"}},  // "s postpone" no longer fits in 72
      {Tab::Calendar, Overlay::None, {"enter", " "}},
      {Tab::CareLog, Overlay::None, {"q", "?"}},
      {Tab::Settings, Overlay::None, {" "}},  // "b backup now" no longer fits
      {Tab::Settings, Overlay::BackupConfirm, {"enter", "n", "?"}},
      {Tab::Plants, Overlay::EditPlant, {"esc"}},
  };
  for (const Case& c : cases) {
    m.tab = c.tab;
    m.dialog = testing::dialogOf(c.overlay);
    FooterLine footer = renderFooter(m);
    std::vector<std::string> keys;
    for (const FooterRegion& r : footer.regions) keys.push_back(r.Key);
    EXPECT_EQ(keys, c.keys) << Strip(footer.line);
    EXPECT_EQ(term::Width(footer.line), 72);
  }
}

// What a click on each footer hint stands for, in every state; the hints
// that only explain keys are not clickable.
TEST_F(DashboardTest, FooterClickKeys) {
  for (const char* lang : {"en", "ru"}) {
    Model m = newModel();
    m.lang = model::ParseLanguage(lang);
    for (const testing::FooterClicks& c : testing::footerClickCases()) {
      m.tab = c.tab;
      m.dialog = testing::dialogOf(c.overlay);
      std::vector<std::pair<std::string, std::string>> clicks;
      // Takes the full list of hints before any cut to the width, so hints that renderFooter would
      // drop on a narrow screen are checked too.
      for (const i18n::FooterHint& hint : currentFooterHints(m)) {
        if (!footerHintClickKey(hint).empty())
          clicks.emplace_back(hint.Key, footerHintClickKey(hint));
      }
      EXPECT_EQ(clicks, c.clicks) << lang << " " << c.name;
    }
  }
}

TEST_F(DashboardTest, HeaderGivesWayToTheWeather) {
  Model m = newModel();
  // The weather is kept whole and the tab names give way: they are cut with an ellipsis so that
  // both together fill exactly 72 columns.
  m.weatherCity.Name = "Llanfairpwllgwyngyll";
  m.weatherLoading = true;
  std::string header = renderHeaderBlock(m);
  EXPECT_EQ(term::Width(header), 72);
  std::string text = Strip(header);
  EXPECT_TRUE(text.starts_with("All Plants   Calendar   Care Log"));
  EXPECT_TRUE(text.ends_with("… Llanfairpwllgwyngyll: loading..."));

  // A city of 80 letters is wider than the line by itself, so now the weather text has to be cut
  // as well.
  m.weatherCity.Name = std::string(80, 'W');
  header = renderHeaderBlock(m);
  EXPECT_LE(term::Width(header), 72);
  EXPECT_TRUE(Strip(header).ends_with("W…"));

  m.weatherCity.Name = "";
  m.weatherLoading = false;
  // The temperature is rounded to one decimal, -3.26 to -3.3, and an empty city name is replaced
  // by the word "City".
  m.liveWeather = weather::Conditions{.TemperatureC = -3.26, .WeatherCode = 71};
  EXPECT_TRUE(Strip(renderHeaderBlock(m)).ends_with(" City: -3.3°C, light snow"));
}

TEST_F(DashboardTest, OutsideTextCannotDriveTheTerminal) {
  Model m = newModel();
  // Holds a sequence that would set the window title, plus a bell and the control character
  // U+0085. Each control character becomes one U+FFFD, and the printable rest stays readable.
  m.weatherCity.Name = "Evil\x1b]0;pwned\x07\u0085";
  std::string view = View(m);
  EXPECT_EQ(view.find("\x1b]0;"), std::string::npos);
  EXPECT_NE(Strip(view).find("Evil\uFFFD]0;pwned\uFFFD\uFFFD: unavailable"), std::string::npos);
}

TEST_F(DashboardTest, CalendarLabelCountsThirstyPlants) {
  Model m = newModel();
  model::Plant thirsty;
  thirsty.BaseIntervalDays = 7;
  thirsty.State = model::PlantState::WaterNow;
  thirsty.LastUpdatedAt = model::Time::Now();
  model::Plant fine = thirsty;
  fine.State = model::PlantState::Normal;
  fine.WaterLevel = 100;
  // Two of the three need water, which gives "(2)". With only the well-watered plant left, the
  // label loses the brackets instead of showing a zero.
  m.plants = {thirsty, fine, thirsty};
  EXPECT_NE(Strip(renderNavLine(m)).find("   Calendar (2)   "), std::string::npos);
  m.lang = model::Language::Russian;
  EXPECT_NE(Strip(renderNavLine(m)).find("Календарь (2)"), std::string::npos);
  m.plants = {fine};
  EXPECT_EQ(tabLabels(m)[1], "Календарь");
}

TEST_F(DashboardTest, ContentIsExactlyTheBodyHeight) {
  Model m = newModel();
  std::string wide(90, 'w');
  std::vector<std::string> lines = splitLines(surfaceNormalize(m, "a\n" + wide));
  // 19 rows are the 24 of the screen less two borders, header, status line and footer. Short
  // content is filled up with blank rows to that height, and narrow lines to 72 columns.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "a" + fillSpaces(71));
  EXPECT_EQ(lines[1], wide);  // wider lines are the tab's business
  EXPECT_EQ(lines[18], fillSpaces(72));

  std::string tall;
  for (int i = 0; i < 30; ++i) tall += std::to_string(i) + "\n";
  lines = splitLines(surfaceNormalize(m, tall));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_TRUE(lines[18].starts_with("18"));
}

TEST_F(DashboardTest, SectionBoxSpansTheTextWidth) {
  Model m = newModel();
  std::string box = renderSection(m, "title\n" + std::string(100, 'x'));
  EXPECT_EQ(term::BlockWidth(box), 72);
  // Two lines of text, a blank row above and below them, and the two borders. The second text line
  // is therefore at index 3.
  EXPECT_EQ(term::BlockHeight(box), 6);
  std::vector<std::string> lines = splitLines(Strip(box));
  // Side and padding take three columns on each side, which leaves 66 of the 72 for text: 65
  // letters and the ellipsis.
  EXPECT_EQ(lines[3], "│  " + std::string(65, 'x') + "…  │");
}

}  // namespace
}  // namespace vesk::tui
