// The care log tab: the newest care events as a scrollable list.
#include "tui/carelog.hpp"

#include <algorithm>

#include "model/events.hpp"
#include "tui/journal.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

void scrollCareLogBy(Model& m, int step) {
  m.careLogView.careLogOffset += step;
  clampCareLogOffset(m);
}

}  // namespace

int careLogBodyLines(const Model& m) { return std::max(contentBodyHeight(m) - 6, 3); }

int careLogVisibleLines(const Model& m) {
  // One line goes to the scroll indicator when the entries do not all fit.
  const int body = careLogBodyLines(m);
  const int n = static_cast<int>(m.careLog.size());
  return std::max(n <= body - 1 ? body - 1 : body - 2, 1);
}

int careLogWheelStep(const Model& m) { return std::max(careLogVisibleLines(m), 3); }

CareLogColumns careLogColWidths(int innerWidth) {
  if (innerWidth >= 45) return {15, 16, innerWidth - 35};
  return {15, std::max(innerWidth - 29, 8), 10};
}

void clampCareLogOffset(Model& m) {
  int& offset = m.careLogView.careLogOffset;
  const int largest = std::max(static_cast<int>(m.careLog.size()) - careLogVisibleLines(m), 0);
  offset = std::max(std::min(offset, largest), 0);
}

namespace {

Cmd scrollCareLogLine(Model& m, std::string_view name) {
  scrollCareLogBy(m, name == keys::J || name == keys::Down ? 1 : -1);
  return {};
}

Cmd scrollCareLogPage(Model& m, std::string_view name) {
  const int page = careLogVisibleLines(m);
  scrollCareLogBy(m, name == keys::PgDown || name == keys::CtrlD ? page : -page);
  return {};
}

const std::array kCareLogKeys = {
    KeyRow{.footer = {"⌨ Tab/⇧Tab", "tabs", "вкладки", "", 0}},
    KeyRow{.names = {keys::J, keys::Down, keys::K, keys::Up},
           .run = scrollCareLogLine,
           .help = {"j/k, ↑↓", "scroll a line", "прокрутка на строку"},
           .footer = {"⌨ j/k", "scroll", "прокрутка", "", 1}},
    KeyRow{.names = {keys::PgDown, keys::CtrlD, keys::PgUp, keys::CtrlU},
           .run = scrollCareLogPage,
           .help = {"PgUp/PgDn, Ctrl+U/D", "scroll a page", "прокрутка на страницу"},
           .footer = {"PgUp/PgDn", "page", "страница", "", 2}},
    KeyRow{.footer = {"q", "quit", "выход", keys::Quit, 3}},
};

}  // namespace

KeyTable careLogKeys() { return kCareLogKeys; }

Cmd handleCareLogKey(Model& m, const term::KeyMsg& key) {
  return dispatchKeyTable(kCareLogKeys, m, key.String()).value_or(Cmd{});
}

void handleCareLogWheel(Model& m, term::MouseButton button) {
  if (button == term::MouseButton::WheelUp)
    scrollCareLogBy(m, -careLogWheelStep(m));
  else if (button == term::MouseButton::WheelDown)
    scrollCareLogBy(m, careLogWheelStep(m));
}

namespace {

std::string renderCareLogHeader(const Model& m, int innerWidth) {
  const i18n::Catalog cat = m.catalog();
  const CareLogColumns cols = careLogColWidths(innerWidth);
  const term::Style& head = tableHeaderStyle();
  const std::string gap = fillSpaces(2);
  return head.Render(truncateWidth(cat.CareLogColDate(), cols.date)) + gap +
         head.Render(truncateWidth(cat.CareLogColPlant(), cols.plant)) + gap +
         head.Render(truncateWidth(cat.CareLogColEvent(), cols.event));
}

}  // namespace

std::string renderCareLogRow(const Model& m, int innerWidth, const model::CareLogEntry& entry) {
  const i18n::Catalog cat = m.catalog();
  const CareLogColumns cols = careLogColWidths(innerWidth);
  // Each separator is drawn inside the span before it: the text styles paint
  // the same background as the fill, so the screen is the same with far fewer
  // escape sequences for the frame to re-read on every redraw.
  std::string date = truncateWidth(cat.FormatDateTime(entry.CreatedAt), cols.date);
  date += "  ";
  // Names and messages come from the database, which anyone may have edited.
  std::string rest = truncateWidth(safeText(entry.PlantName), cols.plant);
  rest += "  ";
  rest += truncateWidth(safeText(careEventText(m, entry)), cols.event);
  return mutedStyle().Render(date) + textStyle().Render(rest);
}

namespace {

// "▲ first–end / total ▼", each arrow bright only when there is more that way.
std::string renderCareLogScrollIndicator(const Model& m, int offset, int end, int total) {
  const term::Style& more = scrollArrowStyle();
  const term::Style& hint = scrollHintStyle();
  return (offset > 0 ? more : hint).Render("▲") + fillSpaces(1) +
         hint.Render(m.catalog().CareLogScrollRange(offset + 1, end, total)) + fillSpaces(1) +
         (end < total ? more : hint).Render("▼");
}

}  // namespace

std::string renderCareLogTab(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  std::string body = titleStyle().Render(cat.CareLogTitle());
  body += '\n';
  if (m.careLog.empty()) {
    body += mutedStyle().Render(cat.NoCareEvents());
    return renderSection(m, body);
  }

  const int w = innerTextWidth(m);
  const int n = static_cast<int>(m.careLog.size());
  const int visible = careLogVisibleLines(m);
  // The offset is clamped on every change; clamp here too so a stale one
  // can never index past the list.
  const int offset = std::clamp(m.careLogView.careLogOffset, 0, std::max(n - visible, 0));
  const int end = std::min(n, offset + visible);

  body += renderCareLogHeader(m, w);
  if (visible < n) {
    body += '\n';
    body += renderCareLogScrollIndicator(m, offset, end, n);
  }
  for (int i = offset; i < offset + visible; ++i) {
    body += '\n';
    if (i < end) body += renderCareLogRow(m, w, m.careLog[i]);
  }
  return renderSection(m, body);
}

void onCareLogLoaded(Model& m, const careLogLoadedMsg& msg) {
  if (msg.err) {
    m.err = msg.err;
    return;
  }
  m.careLog = msg.entries;
  clampCareLogOffset(m);
}

std::string careEventText(const Model& m, const model::CareLogEntry& entry) {
  const i18n::Catalog cat = m.catalog();
  const std::optional<model::JournalKind> kind = model::JournalKindOf(entry.EventType);
  std::string text = cat.CareEventText(entry.EventType, entry.Message);
  // Notes read as their text, as they did before the journal's other kinds.
  if (!kind || *kind == model::JournalKind::Note) return text;
  return std::string(journalIcon(*kind)) + " " + text;
}

}  // namespace vesk::tui
