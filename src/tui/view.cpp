// The whole screen: the error screen, the too-small screen, and the frame
// around every tab (header with tab bar and weather, content, status line,
// footer).
#include <algorithm>

#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/model.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

namespace {

constexpr int kMinWidth = 40;
constexpr int kMinHeight = 10;

}  // namespace

std::string View(const Model& m) {
  if (m.err) return appStyle().Render(m.catalog().ErrorQuit(safeText(m.err.message())));
  if (!m.splashDone()) return m.renderSplashScreen();
  return m.renderMainApp();
}

std::string Model::renderMainApp() const {
  // A size of 0 means not reported yet; the 80 x 24 defaults apply then.
  if ((width > 0 && width < kMinWidth) || (height > 0 && height < kMinHeight)) {
    return term::Style().Foreground(palette::yellow).Bold().Render("Terminal too small!");
  }
  if (tab == Tab::About && overlay == Overlay::None) return renderAboutScreen();
  std::string base = renderBaseApp();
  if (overlay == Overlay::None) return base;
  return overlayCenter(base, renderOverlay(), termWidth(), termHeight());
}

std::string Model::renderBaseApp() const {
  std::string screen = renderHeaderBlock();
  screen += '\n';
  screen += renderContent();
  screen += '\n';
  // The dialog shows the status itself; the line under it stays blank.
  screen += renderStatusLine(overlay == Overlay::None ? std::string_view(status) : std::string_view());
  screen += '\n';
  screen += renderFooter().line;
  return appStyle().Render(frameStyle().Render(screen));
}

std::string Model::renderHeaderBlock() const {
  const int w = headerTextWidth();
  std::string nav = renderNavLine();
  const std::string weather = headerWeatherStyle().Render(weatherHeaderText());
  const int weatherWidth = term::Width(weather);
  // The tab bar gives way first: the weather stays readable at the right.
  if (term::Width(nav) + weatherWidth > w) nav = truncateWidth(nav, std::max(w - weatherWidth - 1, 0));
  const int gap = std::max(w - term::Width(nav) - weatherWidth, 1);
  std::string line = nav + fillSpaces(gap) + weather;
  if (term::Width(line) > w) line = truncateWidth(line, w);
  return line;
}

std::string Model::tabName(Tab t) const {
  i18n::Catalog cat = catalog();
  switch (t) {
    case Tab::Plants: return cat.TabAllPlants();
    case Tab::Calendar: return cat.TabCalendar(calendarEventCount());
    case Tab::CareLog: return cat.TabCareLog();
    case Tab::Settings: return cat.TabSettings();
    case Tab::About: return cat.TabAbout();
  }
  return {};
}

std::vector<std::string> Model::tabLabels() const {
  std::vector<std::string> labels;
  labels.reserve(kTabCount);
  for (int t = 0; t < kTabCount; ++t) labels.push_back(tabName(static_cast<Tab>(t)));
  return labels;
}

std::string Model::renderNavLine() const {
  const std::vector<std::string> labels = tabLabels();
  const std::string gap = fillSpaces(3);
  std::string nav;
  for (int t = 0; t < kTabCount; ++t) {
    if (t > 0) nav += gap;
    const term::Style& style = static_cast<int>(tab) == t ? tabActiveStyle() : tabInactiveStyle();
    nav += style.Render(labels[static_cast<std::size_t>(t)]);
  }
  return nav;
}

std::string Model::renderContent() const {
  std::string body;
  switch (tab) {
    case Tab::Plants: body = renderPlantsTab(); break;
    case Tab::Calendar: body = renderCalendarTab(); break;
    case Tab::CareLog: body = renderCareLogTab(); break;
    case Tab::Settings: body = renderSettingsTab(); break;
    case Tab::About: break;
  }
  return surfaceNormalize(body);
}

std::string Model::surfaceNormalize(std::string_view body) const {
  // Exactly contentBodyHeight lines, each at least the text width, so the
  // frame keeps its size whatever the tab draws; a tall body is cut below.
  const int w = headerTextWidth();
  const int lines = contentBodyHeight();
  const std::string blank = fillSpaces(w);
  std::string out;
  int count = 0;
  std::size_t start = 0;
  while (count < lines && start <= body.size()) {
    std::size_t nl = body.find('\n', start);
    std::string_view line = body.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (count > 0) out += '\n';
    out.append(line);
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

std::string Model::renderStatusLine(std::string_view text) const {
  const int w = headerTextWidth();
  std::string cut = truncateWidth(safeText(text), w);
  if (cut.empty()) return fillSpaces(w);
  std::string line = statusStyle().Render(cut);
  return line + fillSpaces(w - term::Width(line));
}

FooterLine Model::renderFooter() const { return footerHintLayout(currentFooterHints(), headerTextWidth()); }

}  // namespace vesk::tui
