// The whole screen: the error screen, the too-small screen, and the frame
// around every tab (header with tab bar and weather, content, status line,
// footer).
#include "tui/view.hpp"

#include <algorithm>

#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/about.hpp"
#include "tui/calendar.hpp"
#include "tui/carelog.hpp"
#include "tui/dialogs.hpp"
#include "tui/help.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/splash.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

namespace {

std::string renderContent(const Model& m);

}  // namespace

// The order decides what wins: an error replaces everything, even the splash, and the main app is
// drawn only once the splash is done. The error's text goes through safeText because it may carry
// outside text.
std::string View(const Model& m) {
  if (m.err) return appStyle().Render(m.catalog().ErrorQuit(safeText(m.err.message())));
  if (!m.splashDone()) return renderSplashScreen(m);
  return renderMainApp(m);
}

std::string safeText(std::string_view s) { return term::SanitizeControls(s); }

std::string renderMainApp(const Model& m) {
  // Returning here skips the tabs, dialog and help, so nothing is laid out for a size it cannot
  // fit.
  if (terminalTooSmall(m)) {
    return term::Style().Foreground(palette::yellow).Bold().Render("Terminal too small!");
  }
  std::string screen;
  // About draws a whole screen of its own instead of the frame. With a dialog open the ordinary
  // frame is used, and its content area stays blank since renderContent has no body for About.
  if (m.tab == Tab::About && !m.dialogOpen()) {
    screen = renderAboutScreen(m);
  } else {
    screen = renderBaseApp(m);
    if (m.dialogOpen())
      screen = overlayCenter(screen, renderOverlay(m), termWidth(m), termHeight(m));
  }
  // Laid on last, so open help covers a dialog as well as the tab.
  if (m.help.open) screen = overlayCenter(screen, renderHelp(m), termWidth(m), termHeight(m));
  return screen;
}

std::string renderBaseApp(const Model& m) {
  std::string screen = renderHeaderBlock(m);
  screen += '\n';
  screen += renderContent(m);
  screen += '\n';
  if (m.settingsProblem) {
    // Any text of the file's may be in the reader's message.
    screen += styleWrappedMax(safeText(settingsWarningText(m)), headerTextWidth(m),
                              kMaxSettingsWarningLines, dangerStyle());
    screen += '\n';
  }
  // The dialog shows the status itself; the line under it stays blank.
  screen += renderStatusLine(m, m.dialogOpen() ? std::string_view() : std::string_view(m.status));
  screen += '\n';
  screen += renderFooter(m).line;
  return appStyle().Render(frameStyle().Render(screen));
}

namespace {

// The tab bar gives way first: the weather stays readable at the right.
int tabBarRoom(int w, int navWidth, int weatherWidth) {
  // With w 80, a tab bar of 60 and weather of 30 exceed the row, so the bar gets 80 - 30 - 1 = 49
  // cells, the 1 being the blank between them. Weather wider than the row leaves 0, never a
  // negative width.
  return navWidth + weatherWidth > w ? std::max(w - weatherWidth - 1, 0) : navWidth;
}

}  // namespace

// Shares tabBarRoom with renderHeaderBlock and measures the weather styled as it does, so the
// width given here matches the bar actually drawn. Change both together.
int shownTabBarWidth(const Model& m, int navWidth) {
  return tabBarRoom(headerTextWidth(m), navWidth,
                    term::Width(headerWeatherStyle().Render(weatherHeaderText(m))));
}

std::string renderHeaderBlock(const Model& m) {
  const int w = headerTextWidth(m);
  std::string nav = renderNavLine(m);
  const std::string weather = headerWeatherStyle().Render(weatherHeaderText(m));
  const int weatherWidth = term::Width(weather);
  const int navWidth = term::Width(nav);
  if (const int room = tabBarRoom(w, navWidth, weatherWidth); room < navWidth)
    nav = truncateWidth(nav, room);
  const int gap = std::max(w - term::Width(nav) - weatherWidth, 1);
  std::string line = nav + fillSpaces(gap) + weather;
  // When the weather alone is wider than the row, the gap is still 1 and the line overflows; the
  // cut keeps it to w cells.
  if (term::Width(line) > w) line = truncateWidth(line, w);
  return line;
}

namespace {

std::string tabName(const Model& m, Tab t) {
  const i18n::Catalog cat = m.catalog();
  switch (t) {
    case Tab::Plants: return cat.TabAllPlants();
    case Tab::Calendar: return cat.TabCalendar(calendarEventCount(m));
    case Tab::CareLog: return cat.TabCareLog();
    case Tab::Settings: return cat.TabSettings();
    case Tab::About: return cat.TabAbout();
  }
  return {};
}

}  // namespace

std::vector<std::string> tabLabels(const Model& m) {
  std::vector<std::string> labels;
  labels.reserve(kTabCount);
  // The index is cast straight to Tab, so the labels follow the enum's numeric order, and a value
  // without a case in tabName gets an empty label.
  for (int t = 0; t < kTabCount; ++t) labels.push_back(tabName(m, static_cast<Tab>(t)));
  return labels;
}

std::string renderNavLine(const Model& m) {
  const std::vector<std::string> labels = tabLabels(m);
  const std::string gap = fillSpaces(kTabGap);
  std::string nav;
  for (int t = 0; t < kTabCount; ++t) {
    if (t > 0) nav += gap;
    const term::Style& style = static_cast<int>(m.tab) == t ? tabActiveStyle() : tabInactiveStyle();
    nav += style.Render(labels[static_cast<std::size_t>(t)]);
  }
  return nav;
}

namespace {

std::string renderContent(const Model& m) {
  std::string body;
  switch (m.tab) {
    case Tab::Plants: body = renderPlantsTab(m); break;
    case Tab::Calendar: body = renderCalendarTab(m); break;
    case Tab::CareLog: body = renderCareLogTab(m); break;
    case Tab::Settings: body = renderSettingsTab(m); break;
    case Tab::About: break;
  }
  return surfaceNormalize(m, body);
}

}  // namespace

std::string surfaceNormalize(const Model& m, std::string_view body) {
  // Exactly contentBodyHeight lines, each at least the text width, so the
  // frame keeps its size whatever the tab draws; a tall body is cut below.
  const int w = headerTextWidth(m);
  const int lines = contentBodyHeight(m);
  const std::string blank = fillSpaces(w);
  std::string out;
  int count = 0;
  std::size_t start = 0;
  // The <= lets an empty body, or one ending in a newline, yield a last empty line: "a\n" gives
  // "a" and "", both padded, and the loop below fills the remaining rows with blanks.
  while (count < lines && start <= body.size()) {
    std::size_t nl = body.find('\n', start);
    std::string_view line =
        body.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (count > 0) out += '\n';
    out.append(line);
    // Only short lines are padded; a wider one passes unchanged, so keeping within the width is up
    // to the tab's renderer.
    if (int lineWidth = term::Width(line); lineWidth < w) out += fillSpaces(w - lineWidth);
    ++count;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (; count < lines; ++count) {
    if (count > 0) out += '\n';
    out += blank;
  }
  return out;
}

std::string renderStatusLine(const Model& m, std::string_view text) {
  const int w = headerTextWidth(m);
  // Controls are replaced before the cut, so the width is measured on the text that is really
  // drawn.
  std::string cut = truncateWidth(safeText(text), w);
  // An empty status still fills its row with blanks.
  if (cut.empty()) return fillSpaces(w);
  std::string line = statusStyle().Render(cut);
  return line + fillSpaces(w - term::Width(line));
}

FooterLine renderFooter(const Model& m) {
  return footerHintLayout(currentFooterHints(m), headerTextWidth(m));
}

}  // namespace vesk::tui
