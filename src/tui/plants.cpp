// The plants tab: the card grid, its cursor and viewport, the details panel
// and the tab's keys.
#include "tui/plants.hpp"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <utility>

#include "model/engine.hpp"
#include "model/events.hpp"
#include "term/ansi.hpp"
#include "term/layout.hpp"
#include "term/width.hpp"
#include "tui/actions.hpp"
#include "tui/carelog.hpp"
#include "tui/commands.hpp"
#include "tui/earlier.hpp"
#include "tui/journal.hpp"
#include "tui/keys.hpp"
#include "tui/keytable.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/undo.hpp"
#include "tui/upkeep.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// A card's text and the frame it is drawn in.
struct PlantCard {
  // Lines joined by newlines, already styled. renderGrid measures their height before it draws the
  // frame.
  std::string text;
  // Carries no size yet: renderGrid sets width and height once the whole row of cards has been
  // measured.
  term::Style frame;
};

// Declared ahead because plantAt needs it; the definition follows further down.
int totalColumns(const Model& m);

// One name line plus the location, level and action lines.
constexpr int kMinCardLines = 4;
// The same three lines under a name wrapped to two.
constexpr int kMaxCardLines = 5;
constexpr int kTrackCells = 20;

// The floor of 1 keeps the wrapping and cutting helpers from getting a zero or negative width on a
// very narrow terminal.
int cardTextWidth(int contentWidth) { return std::max(contentWidth - 2, 1); }

std::string_view plantIcon(const model::Plant& p) {
  if (p.State == model::PlantState::WaterNow) return "💧";
  if (p.State == model::PlantState::ShiftedByRain) return "🌧";
  return "🌿";
}

// The icon and name, wrapped to at most two lines; a marked plant's with a tick first.
std::string cardNameBlock(const model::Plant& p, int textWidth, bool selected, bool marked) {
  // The tick goes into the text before wrapping, so marking a plant can push a long name onto a
  // second line and make its card taller.
  std::string name = marked ? "✓ " : "";
  name += plantIcon(p);
  name += ' ';
  name += safeText(p.Name);
  return styleWrappedMax(name, textWidth, 2, cardNameStyle(selected));
}

// Name lines plus location, level and action.
int cardLineCount(const Model& m, const model::Plant& p, int contentWidth) {
  // Measured with the unselected style, so the height does not depend on the cursor. The mark is
  // passed because its tick takes room in the name. The 3 must match the single lines
  // plantCardBlock adds after the name.
  return term::BlockHeight(
             cardNameBlock(p, cardTextWidth(contentWidth), false, isMarked(m, p.ID))) +
         3;
}

// The plant at a grid row and absolute column, or null outside the grid and in the unfilled end of
// the last column. With 2 rows and 5 plants, row 1 of column 2 gives index 1 + 2 * 2 = 5, which is
// past the end.
const model::Plant* plantAt(const Model& m, int row, int col) {
  const int rows = m.grid.rows();
  if (row < 0 || row >= rows || col < 0 || col >= totalColumns(m)) return nullptr;
  const std::size_t i = static_cast<std::size_t>(row) +
                        static_cast<std::size_t>(rows) * static_cast<std::size_t>(col);
  return i < m.plants.size() ? &m.plants[i] : nullptr;
}

// h + 2 for visible grid row r.
int gridRowHeight(const Model& m, int row) {
  // Repeats the height rule of renderGrid: the tallest card in view, between 4 and 5 lines. Change
  // both together, or the heights from plantGridRowHeights no longer match the cards on screen.
  int h = kMinCardLines;
  for (int k = 0; k < m.grid.cols(); ++k) {
    if (const model::Plant* p = plantAt(m, row, m.grid.viewportCol + k)) {
      h = std::max(h, cardLineCount(m, *p, plantCardContentWidth(m, k)));
    }
  }
  // The 2 stands for the top and bottom border, which Height(h) in renderGrid leaves out of its
  // count.
  return std::min(h, kMaxCardLines) + 2;
}

}  // namespace

// The result points into m.plants, so replacing or sorting the list makes it stale. Code that does
// either copies the ID first and finds the plant again through focusPlant.
const model::Plant* selectedPlant(const Model& m) {
  const int i = m.grid.flatIndex();
  if (i < 0 || i >= static_cast<int>(m.plants.size())) return nullptr;
  return &m.plants[static_cast<std::size_t>(i)];
}

model::Plant* selectedPlant(Model& m) {
  // Casting const away is valid here because the caller's model is itself not const.
  return const_cast<model::Plant*>(selectedPlant(static_cast<const Model&>(m)));
}

namespace {

int totalColumns(const Model& m) {
  const int rows = m.grid.rows();
  const int n = static_cast<int>(m.plants.size());
  // Division rounded up: 7 plants in 2 rows give (7 + 1) / 2 = 4 columns, and no plants give 0.
  // rows() is at least 1, so the division cannot fail.
  return (n + rows - 1) / rows;
}

int clampCursorRow(const Model& m, int col, int row) {
  // The last column may be only partly filled.
  const int rows = m.grid.rows();
  const int n = static_cast<int>(m.plants.size());
  // Full columns hold rows plants, the last one what is left. With 3 rows and 7 plants, column 2
  // has 7 - 6 = 1 plant, so any row asked for there becomes 0.
  const int inColumn = rows * (col + 1) <= n ? rows : n - rows * col;
  // The inner max keeps the upper bound from falling below 0 when col lies past the last plant;
  // std::clamp needs its bounds in order.
  return std::clamp(row, 0, std::max(inColumn - 1, 0));
}

void clampCursor(Model& m) {
  PlantsGrid& g = m.grid;
  // The viewport is left alone here; scrollToFocused brings it back to 0 when it next runs.
  if (m.plants.empty()) {
    g.cursorRow = 0;
    g.cursorCol = 0;
    return;
  }
  // The column is settled first, because the number of rows allowed depends on it.
  g.cursorCol = std::clamp(g.cursorCol, 0, std::max(totalColumns(m) - 1, 0));
  g.cursorRow = clampCursorRow(m, g.cursorCol, g.cursorRow);
}

}  // namespace

// Moves the viewport by the least that shows the cursor's column. It reads the cursor as it
// stands, so clamp or move the cursor before calling it.
void scrollToFocused(Model& m) {
  PlantsGrid& g = m.grid;
  const int shown = g.cols();
  if (g.cursorCol < g.viewportCol) g.viewportCol = g.cursorCol;
  // The cursor's column becomes the last one in view: with 3 shown and the cursor on column 3, the
  // viewport starts at 1.
  if (g.cursorCol >= g.viewportCol + shown) g.viewportCol = g.cursorCol - shown + 1;
  // Pulls the viewport back when the list has shrunk, so that no blank columns show on the right
  // while plants are hidden on the left. With 4 columns and 3 shown it starts at 1 at most.
  if (!m.plants.empty())
    g.viewportCol = std::min(g.viewportCol, std::max(0, totalColumns(m) - shown));
  g.viewportCol = std::max(g.viewportCol, 0);
}

// Columns left over by the division go to the leftmost slots: a width of 100 gives 34, 33 and 33,
// so the sum is exactly the grid width.
std::array<int, 3> plantCardSlotWidths(const Model& m) {
  const int w = plantGridWidth(m);
  const int base = w / 3;
  std::array<int, 3> widths{base, base, base};
  for (int i = 0; i < w % 3; ++i) ++widths[static_cast<std::size_t>(i)];
  return widths;
}

// The column counts from the left edge of the view, not of the whole grid. Anything outside 0 to 2
// gets the first slot's width.
int plantCardContentWidth(const Model& m, int column) {
  if (column < 0 || column > 2) column = 0;
  return std::max(plantCardSlotWidths(m)[static_cast<std::size_t>(column)] - 2, 1);
}

// Rows without plants are counted too: renderGrid fills them with blank cards, so each is still 4
// + 2 = 6 lines high.
std::vector<int> plantGridRowHeights(const Model& m) {
  std::vector<int> heights;
  heights.reserve(static_cast<std::size_t>(m.grid.rows()));
  for (int r = 0; r < m.grid.rows(); ++r) heights.push_back(gridRowHeight(m, r));
  return heights;
}

model::Time wateringDate(const Model& m, const model::Plant& p) {
  return model::WateringDueDateWithConfig(p, m.now, m.effectiveModelCfg(), m.liveTempC());
}

namespace {

// The state decides the wording, and a plant that needs water now gets no date.
std::string detailStatusText(const Model& m, const model::Plant& p) {
  const i18n::Catalog cat = m.catalog();
  if (p.State == model::PlantState::WaterNow) return cat.DetailStatusCritical();
  if (p.State == model::PlantState::ShiftedByRain) return cat.DetailStatusRain(wateringDate(m, p));
  return cat.DetailStatusScheduled(wateringDate(m, p));
}

}  // namespace

std::string lastLogText(const Model& m, const std::vector<model::CareLogEntry>& entries) {
  const i18n::Catalog cat = m.catalog();
  if (entries.empty()) return cat.NoLogEntries();
  // The entries come newest first, so the first match is the latest watering.
  auto it = std::find_if(entries.begin(), entries.end(), [](const model::CareLogEntry& e) {
    return e.EventType == model::EventWatered;
  });
  // front() is valid because an empty list has already returned above.
  const model::CareLogEntry& e = it != entries.end() ? *it : entries.front();
  // Journal entries are worded by careEventText; other events show their stored message. Both pass
  // through safeText as a whole line.
  if (model::JournalKindOf(e.EventType))
    return safeText(cat.FormatDate(e.CreatedAt) + " — " + careEventText(m, e));
  return safeText(cat.FormatLogLine(e.CreatedAt, e.Message));
}

namespace {

std::string cardActionLine(const Model& m, const model::Plant& p, int textWidth, bool selected) {
  const i18n::Catalog cat = m.catalog();
  std::string text = "📅 ";
  if (p.State == model::PlantState::WaterNow) {
    text += cat.RowStatusWaterNow();
    return styleWrappedMax(text, textWidth, 1, cardActionUrgentStyle(selected));
  }
  // The date is what the line is for: a shorter form of it before any cut.
  auto fitted = [&](const std::string& full, const std::string& shorter) {
    // The icon counts towards the width. The shorter form is not measured, so on a very narrow
    // card styleWrappedMax may still cut it.
    return styledTermWidth(text + full) <= textWidth ? text + full : text + shorter;
  };
  const model::Time date = wateringDate(m, p);
  if (p.State == model::PlantState::ShiftedByRain) {
    return styleWrappedMax(
        fitted(cat.RowStatusShiftedRain(date), cat.RowStatusShiftedRainShort(date)), textWidth, 1,
        cardActionRainStyle(selected));
  }
  return styleWrappedMax(fitted(cat.RowStatusWatering(date), cat.RowStatusWateringShort(date)),
                         textWidth, 1, cardActionStyle(selected));
}

// Puts together one card: a name of one or two lines, then exactly one line each for location,
// level and action. cardLineCount relies on that count, so a new line here needs a change there
// and in the card line limits.
PlantCard plantCardBlock(const Model& m, const model::Plant& p, bool selected, int contentWidth) {
  const int t = cardTextWidth(contentWidth);
  const i18n::Catalog cat = m.catalog();
  std::string text = cardNameBlock(p, t, selected, isMarked(m, p.ID));
  text += '\n';
  text +=
      styleWrappedMax("📍 " + safeText(cat.Location(p.Location)), t, 1, cardLocationStyle(selected));
  text += '\n';
  const term::Color bg = cardBg(selected);
  // The bar leaves 7 columns for the space and the percentage: a text width of 30 gives a bar of
  // 23. It never gets shorter than 4, even if the line then runs over.
  text += styledBarOnBg(std::max(t - 7, 4), bg, selected, p.WaterLevel);
  // The space is drawn on the card's background too, so the line shows no gap between bar and
  // percentage.
  text += styleBg(term::Style{}, bg).Render(" ");
  text += styledPercentOnBg(bg, selected, p.WaterLevel);
  text += '\n';
  text += cardActionLine(m, p, t, selected);
  return {std::move(text), cardBorderStyle(selected, p.State == model::PlantState::WaterNow)};
}

}  // namespace

// Works row by row in two passes: the first builds the card texts and finds the tallest, the
// second draws every frame at that height so that the borders in a row line up.
std::string renderGrid(const Model& m) {
  const PlantsGrid& g = m.grid;
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(g.rows()));
  for (int r = 0; r < g.rows(); ++r) {
    std::vector<PlantCard> cards;
    int h = kMinCardLines;
    for (int k = 0; k < g.cols(); ++k) {
      const int c = g.viewportCol + k;
      const model::Plant* p = plantAt(m, r, c);
      if (p == nullptr) {
        // An empty slot still gets a blank card, which keeps the cards beside it in their columns.
        cards.push_back({" ", cardStyle()});
        continue;
      }
      // The cursor holds absolute grid columns, so it is compared with c and not with the view
      // column k.
      const bool selected = r == g.cursorRow && c == g.cursorCol;
      cards.push_back(plantCardBlock(m, *p, selected, plantCardContentWidth(m, k)));
      h = std::max(h, term::BlockHeight(cards.back().text));
    }
    // The cap keeps rows to the height the mouse geometry reports.
    h = std::min(h, kMaxCardLines);
    std::vector<std::string> blocks;
    blocks.reserve(cards.size());
    for (std::size_t k = 0; k < cards.size(); ++k) {
      const int width = plantCardContentWidth(m, static_cast<int>(k));
      blocks.push_back(cards[k].frame.Width(width).Height(h).Render(cards[k].text));
    }
    // The views point into blocks, which must stay unchanged until the row is joined.
    std::vector<std::string_view> views(blocks.begin(), blocks.end());
    rows.push_back(term::JoinHorizontal(views));
  }
  std::vector<std::string_view> views(rows.begin(), rows.end());
  return term::JoinVertical(views);
}

// Draws a scroll bar of 20 cells, whose thumb is as long as the share of columns in view, with an
// arrow at each end and the column range after it.
std::string renderScrollIndicator(const Model& m) {
  const PlantsGrid& g = m.grid;
  const int total = totalColumns(m);
  const int shown = g.visCols;
  // Reads the raw visCols and visRows instead of cols() and rows(), so nothing is drawn before a
  // layout exists.
  if (g.visRows <= 0 || shown <= 0 || total <= shown) return {};
  // With 10 columns and 3 shown the thumb is 3 * 20 / 10 = 6 cells. It then has 14 cells to travel
  // over 7 scroll steps, so viewport column 3 puts it at offset 6. The floor of 1 keeps it visible
  // however many columns there are.
  const int thumb = std::max(1, shown * kTrackCells / total);
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, so half rounds up as lround would
  int offset = static_cast<int>(static_cast<double>(g.viewportCol) / std::max(1, total - shown) *
                                    (kTrackCells - thumb) +
                                0.5);
  // Holds the thumb inside the track even if the viewport stands past its last valid start.
  if (offset + thumb > kTrackCells) offset = kTrackCells - thumb;
  offset = std::max(offset, 0);

  std::string track;
  for (int i = 0; i < kTrackCells; ++i) track += i >= offset && i < offset + thumb ? "█" : "░";
  // An arrow is lit only while there are columns to scroll to on its side.
  const term::Style& left = g.viewportCol > 0 ? scrollArrowStyle() : mutedStyle();
  const term::Style& right = g.viewportCol + shown < total ? scrollArrowStyle() : mutedStyle();
  const term::Style fill = fillStyle();
  // Columns are counted from 1 for the reader: viewport column 7 with 3 shown of 10 reads "col
  // 8–10 / 10".
  const std::string text = "col " + std::to_string(g.viewportCol + 1) + "–" +
                           std::to_string(std::min(total, g.viewportCol + shown)) + " / " +
                           std::to_string(total);
  std::string line = fill.Render("  ") + left.Render("◀") + fill.Render(" [") +
                     scrollArrowStyle().Render(track) + fill.Render("] ") + right.Render("▶") +
                     fill.Render("   ") + mutedStyle().Render(text);
  // 42 cells at the least: narrow terminals cut it rather than widen the frame.
  if (term::Width(line) > plantGridWidth(m))
    line = term::ansi::Truncate(line, plantGridWidth(m), kEllipsis);
  return line;
}

namespace {

std::string renderDetailPanel(const Model& m, int width) {
  const i18n::Catalog cat = m.catalog();
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    // Both lines are cut to the panel width, as are those of a focused plant.
    return titleStyle().Render(truncateWidth(cat.DetailsTitle(), width)) + "\n" +
           mutedStyle().Render(truncateWidth(cat.SelectPlant(), width));
  }
  const std::string title =
      cat.DetailsTitlePlant(safeText(p->Name), safeText(cat.PlantTypeLabel(*p)));
  std::string out = titleStyle().Render(truncateWidth(title, width));
  auto bullet = [&](const std::string& text, const term::Style& style) {
    out += "\n• ";
    // The bullet and its space take two columns of the width.
    out += style.Render(truncateWidth(text, std::max(width - 2, 1)));
  };
  bullet(cat.DetailBaseCycle(p->BaseIntervalDays), detailTextStyle());
  bullet(cat.DetailStatusPrefix() + detailStatusText(m, *p), detailTextStyle());
  // Shows the entries onPlantCareLogLoaded stored last; drawing does not load anything.
  bullet(cat.DetailLastLogPrefix() + lastLogText(m, m.detailLog), detailTextStyle());
  if (p->ConsecutivePostpones >= 2) bullet(cat.PostponeTip(p->ConsecutivePostpones), statusStyle());
  return out;
}

}  // namespace

std::string renderPlantsTab(const Model& m) {
  if (m.plants.empty()) {
    return renderSection(m, "\n" + mutedStyle().Render(m.catalog().NoPlants()));
  }
  std::string out = "\n";
  out += renderGrid(m);
  // Without an indicator no blank line is left in its place, and the details move up by one line.
  if (std::string indicator = renderScrollIndicator(m); !indicator.empty()) {
    out += '\n';
    out += indicator;
  }
  out += "\n\n";
  out += renderSection(m, renderDetailPanel(m, innerTextWidth(m)));
  out += '\n';
  return out;
}

namespace {

// The cursor moved by a vim key or an arrow; the focused plant's log follows.
Cmd movePlantsCursor(Model& m, std::string_view name) {
  // The status is cleared only when the cursor really moves, so a key pressed at the edge leaves
  // the message standing.
  PlantsGrid& g = m.grid;
  if (name == keys::K || name == keys::Up) {
    if (g.cursorRow > 0) {
      --g.cursorRow;
      m.status.clear();
    }
  } else if (name == keys::J || name == keys::Down) {
    // Plants run down the columns, so the next index is the card below. The row check stops the
    // cursor at the bottom of a full column, the index check at the last plant of a partly filled
    // one.
    if (g.cursorRow + 1 < g.rows() && g.flatIndex() + 1 < static_cast<int>(m.plants.size())) {
      ++g.cursorRow;
      m.status.clear();
    }
  } else if (name == keys::H || name == keys::Left) {
    // No row clamp is needed going left: every column before the last is full.
    if (g.cursorCol > 0) {
      --g.cursorCol;
      scrollToFocused(m);
      m.status.clear();
    }
  } else if (g.cursorCol + 1 < totalColumns(m)) {
    ++g.cursorCol;
    // The new column may be shorter: with 3 rows and 7 plants, moving right from row 2 of column 1
    // lands on row 0 of column 2.
    g.cursorRow = clampCursorRow(m, g.cursorCol, g.cursorRow);
    scrollToFocused(m);
    m.status.clear();
  }
  return reloadPlantCareLog(m);
}

// The next order of the cards, kept in the settings.
Cmd nextPlantOrder(Model& m, std::string_view /*name*/) {
  // The order changes in memory before it is saved, and stays changed if saving fails.
  m.plantOrder = model::NextPlantOrder(m.plantOrder);
  sortPlants(m);
  if (m.services.store != nullptr) {
    // A settings file that does not read keeps the order for this run only.
    if (Error e = m.services.store->SetPlantOrder(m.plantOrder); e && !settingsFileUnread(m, e)) {
      // Returns before the status is set, so the error is not joined by a message announcing the
      // new order.
      m.err = std::move(e);
      return {};
    }
  }
  const bool en = m.catalog().IsEnglish();
  switch (m.plantOrder) {
    case model::PlantOrder::Added:
      m.status = en ? "Order: as added" : "Порядок: как добавлены";
      break;
    case model::PlantOrder::Thirst:
      m.status = en ? "Order: thirstiest first" : "Порядок: сначала самые сухие";
      break;
    case model::PlantOrder::Name: m.status = en ? "Order: by name" : "Порядок: по названию"; break;
    case model::PlantOrder::Place: m.status = en ? "Order: by place" : "Порядок: по месту"; break;
  }
  return reloadPlantCareLog(m);
}

Cmd clearMarksKey(Model& m, std::string_view /*name*/) {
  // Without marks the key has no effect at all.
  if (!m.grid.marked.empty()) clearMarks(m);
  return {};
}

// In the order of the help; the footer keeps its own order.
const std::array kPlantsKeys = {
    KeyRow{.footer = {"⌨ Tab/⇧Tab", "tabs", "вкладки", "", 0}},
    KeyRow{.names = {keys::H, keys::J, keys::K, keys::L, keys::Left, keys::Down, keys::Up,
                     keys::Right},
           .run = movePlantsCursor,
           .help = {"h/j/k/l, ←↓↑→", "move between cards", "перемещение по карточкам"},
           .footer = {"⌨ h/j/k/l", "navigate", "навигация", "", 1}},
    KeyRow{.names = {keys::Water},
           .run = runs<waterSelected>,
           .help = {"w", "water the plant", "полить растение"},
           .footer = {"w", "water", "полить", keys::Water, 4}},
    KeyRow{.names = {keys::Postpone},
           .run = runs<postponeSelected>,
           .help = {"s", "postpone watering a day", "отложить полив на день"},
           .footer = {"s", "postpone", "сдвинуть", keys::Postpone, 5}},
    KeyRow{.names = {keys::Add},
           .run = opens<openAddPlant>,
           .help = {"a", "add a plant", "добавить растение"},
           .footer = {"a", "add", "добавить", keys::Add, 2}},
    KeyRow{.names = {keys::Edit},
           .run = opens<openEditPlant>,
           .help = {"e", "edit the plant", "изменить растение"},
           .footer = {"e", "edit", "изменить", keys::Edit, 3}},
    KeyRow{.names = {keys::Delete},
           .run = opens<openDeleteConfirm>,
           .help = {"d", "delete the plant", "удалить растение"},
           .footer = {"d", "delete", "удалить", keys::Delete, 6}},
    KeyRow{.footer = {"q", "quit", "выход", keys::Quit, 7}},
    KeyRow{.names = {keys::WaterEarlier},
           .run = opens<openEarlierWatering>,
           .help = {"W", "watered earlier", "полито раньше"},
           .footer = {"W", "earlier", "полито раньше", keys::WaterEarlier, 8}},
    KeyRow{.names = {keys::Journal},
           .run = opens<openJournalEntry>,
           .help = {"n", "journal entry", "запись в журнал"},
           .footer = {"n", "journal", "журнал", keys::Journal, 9}},
    KeyRow{.names = {keys::Mark},
           .run = opens<toggleMark>,
           .help = {"m", "mark the plant; w waters all marked",
                    "отметить растение; w поливает все отмеченные"},
           .footer = {"m", "mark", "отметить", keys::Mark, 10}},
    KeyRow{.names = {keys::Esc},
           .run = clearMarksKey,
           .help = {"Esc", "clear the marks", "снять отметки"}},
    KeyRow{.names = {keys::Undo},
           .run = runs<undoLast>,
           .help = {"u", "undo the last change", "отменить последнее изменение"},
           .footer = {"u", "undo", "отменить", keys::Undo, 11}},
    KeyRow{.names = {keys::Order},
           .run = nextPlantOrder,
           .help = {"o", "order: as added, thirstiest first, by name, by place",
                    "порядок: как добавлены, сначала сухие, по названию, по месту"},
           .footer = {"o", "order", "порядок", keys::Order, 12}},
};

}  // namespace

// The same table handlePlantsKey dispatches over, so a key and its help and footer texts are
// changed in one place.
KeyTable plantsKeys() { return kPlantsKeys; }

Cmd handlePlantsKey(Model& m, const term::KeyMsg& key) {
  // A key the table does not handle gives an empty command.
  return dispatchKeyTable(kPlantsKeys, m, key.String()).value_or(Cmd{});
}

Cmd reloadPlantCareLog(const Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr || m.services.store == nullptr) return {};
  // Passes the ID and not the plant, whose address is valid only until the list changes.
  return loadPlantCareLog(m.services.store, p->ID);
}

void onPlantCareLogLoaded(Model& m, const plantCareLogMsg& msg) {
  // Not compared with the focus: the next cursor move asks again.
  if (msg.err) {
    // The entries already shown stay in place when a load fails.
    m.err = msg.err;
    return;
  }
  m.detailLog = msg.entries;
}

// Takes in a loaded list in a fixed order: list and focus, elapsed degradation, layout, scrolling,
// then the weather and the focused plant's log. Scrolling comes after the layout because it
// depends on how many rows and columns fit.
Cmd onPlantsLoaded(Model& m, plantsLoadedMsg&& msg) {
  if (msg.err) {
    m.err = msg.err;
    return {};
  }
  takePlants(m, std::move(msg.plants));
  if (Error e = applyElapsedDegradation(m, m.now)) {
    // The new list is already in the model at this point; only the layout, the scrolling and the
    // follow-up commands are skipped.
    m.err = e;
    return {};
  }
  recalcLayout(m);
  scrollToFocused(m);
  // Called before the batch is put together, so the log request is built from the model as this
  // call leaves it.
  Cmd rain = applyWeatherPrecipitation(m);
  return Cmd::Batch(reloadPlantCareLog(m), std::move(rain));
}

namespace {

// Sorted by a key worked out once per plant; every key ends in the negated
// id, so ties keep the store's newest-first order.
template <class KeyOf>
void sortByKey(std::vector<model::Plant>& plants, KeyOf keyOf) {
  using Key = decltype(keyOf(plants.front()));
  // The plants are moved out into pairs with their keys, sorted there and moved back, so a costly
  // key such as a due date is not worked out again for each comparison.
  std::vector<std::pair<Key, model::Plant>> keyed;
  keyed.reserve(plants.size());
  for (model::Plant& p : plants) {
    // The key must be taken before the next line moves the plant, or it would be read from a
    // moved-from object.
    Key key = keyOf(p);
    keyed.emplace_back(std::move(key), std::move(p));
  }
  // std::sort does not keep equal elements in order; the ID at the end of each key is what makes
  // the result repeatable.
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // plants kept its size through the moves, so each slot is simply assigned again.
  for (std::size_t i = 0; i < plants.size(); ++i) plants[i] = std::move(keyed[i].second);
}

// Without moving the focus: the callers keep it on its plant. A list just
// read is in the store's order already, which is "as added".
void orderPlants(Model& m, bool asStored = false) {
  if (asStored && m.plantOrder == model::PlantOrder::Added) return;
  std::vector<model::Plant>& plants = m.plants;
  if (plants.empty()) return;
  switch (m.plantOrder) {
    case model::PlantOrder::Added:
      // Negated so that the highest ID comes first: 3, 7, 5 become 7, 5, 3.
      sortByKey(plants, [](const model::Plant& p) { return -p.ID; });
      return;
    case model::PlantOrder::Thirst: {
      // The soonest due first, the drier of two due together; plants not set
      // up yet last.
      const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
      // The configuration is normalized once for the whole sort rather than for each plant.
      sortByKey(plants, [&](const model::Plant& p) {
        // false sorts before true, which puts plants not set up at the end. They share one default
        // due time, so among themselves the water level and then the ID decide.
        const bool unset = p.State == model::PlantState::New || p.BaseIntervalDays <= 0;
        const model::Time due =
            unset ? model::Time()
                  : cfg.WateringDueDate(p, m.now, cfg.TempForPlant(p, m.liveTempC()));
        return std::tuple(unset, due, p.WaterLevel, -p.ID);
      });
      return;
    }
    case model::PlantOrder::Name:
      // Names are compared in lower case, so capitals do not affect the order.
      sortByKey(plants,
                [](const model::Plant& p) { return std::tuple(term::ToLower(p.Name), -p.ID); });
      return;
    case model::PlantOrder::Place:
      // Plants in one place are listed by name within it.
      sortByKey(plants, [](const model::Plant& p) {
        return std::tuple(term::ToLower(p.Location), term::ToLower(p.Name), -p.ID);
      });
      return;
  }
}

}  // namespace

void takePlants(Model& m, std::vector<model::Plant> plants) {
  const model::Plant* focused = selectedPlant(m);
  // Copied before the list is replaced, when the pointer would become invalid. 0 means no focus,
  // and focusPlant searches for nothing then.
  const int64_t focusedID = focused != nullptr ? focused->ID : 0;
  m.plants = std::move(plants);
  // The list comes straight from the store, so the "as added" order needs no sorting here.
  orderPlants(m, true);
  // The focus stays on the same plant wherever the list now puts it.
  focusPlant(m, focusedID);
  // Marks follow the plants that are still there.
  std::erase_if(m.grid.marked, [&](int64_t id) {
    return std::none_of(m.plants.begin(), m.plants.end(),
                        [&](const model::Plant& p) { return p.ID == id; });
  });
}

// ---- the grid moved by other rooms (layout, mouse)

void sortPlants(Model& m) {
  const model::Plant* focused = selectedPlant(m);
  // After sorting, the old pointer would name whichever plant had landed in that slot.
  const int64_t focusedID = focused != nullptr ? focused->ID : 0;
  // Sorts even for "as added", because the list in memory may still be in another order.
  orderPlants(m);
  focusPlant(m, focusedID);
}

// Turns the plant's index into a grid position: index 5 with 2 rows is column 2, row 1. It does
// not scroll; callers that need the card in view call scrollToFocused afterwards.
void focusPlant(Model& m, int64_t plantID) {
  for (std::size_t i = 0; i < m.plants.size() && plantID != 0; ++i) {
    if (m.plants[i].ID != plantID) continue;
    const int rows = m.grid.rows();
    m.grid.cursorCol = static_cast<int>(i) / rows;
    m.grid.cursorRow = static_cast<int>(i) % rows;
    break;
  }
  // Runs whether or not the plant was found, so a cursor left past the end of a shorter list comes
  // back onto a plant.
  clampCursor(m);
}

void fitGridRows(Model& m, int visRows) {
  PlantsGrid& g = m.grid;
  // Read before visRows changes, since flatIndex depends on it. Index 5 is column 2, row 1 with 2
  // rows, and becomes column 1, row 2 with 3. visRows must be positive, as it divides below.
  const int position = g.flatIndex();
  // Fixed at the three slots plantCardSlotWidths shares the width between.
  g.visCols = 3;
  g.visRows = visRows;
  g.cursorRow = position % g.visRows;
  g.cursorCol = position / g.visRows;
  clampCursor(m);
}

void focusGridSlot(Model& m, int row, int viewColumn) {
  m.grid.cursorRow = row;
  // From view column to grid column: view column 2 with the viewport at 1 is column 3.
  m.grid.cursorCol = viewColumn + m.grid.viewportCol;
  // A slot without a plant moves the focus to the nearest valid position, such as the last plant
  // of a partly filled column.
  clampCursor(m);
  scrollToFocused(m);
}

}  // namespace vesk::tui
