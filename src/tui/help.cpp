// The key help overlay.
#include "tui/help.hpp"

#include <algorithm>
#include <vector>

#include "base/overloaded.hpp"
#include "term/width.hpp"
#include "tui/dialogs.hpp"
#include "tui/keys.hpp"
#include "tui/keytable.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/settings.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

namespace {

// Works out which keys apply at the moment and draws them as one box over the screen. helpTables
// lists the sections from the open dialog, the tab and the global keys, helpRows fetches the rows
// of each with the catalog's texts, and renderHelp joins them into two columns. Nothing is cached:
// the list is built from the model on each render, so it follows the tab and the dialog.
std::vector<HelpSection> dialogTables(const Model& m) {
  using T = HelpSection;
  using Tables = std::vector<T>;
  return std::visit(overloaded{
                        [](const NoDialog&) { return Tables{}; },
                        [](const PlantFormDialog&) { return Tables{T::PlantForm}; },
                        [](const DeleteDialog&) { return Tables{T::DeleteConfirm}; },
                        [](const BackupDialog&) { return Tables{T::BackupConfirm}; },
                        [](const EarlierDialog&) { return Tables{T::WateredEarlier}; },
                        [](const JournalDialog&) { return Tables{T::JournalEntry}; },
                    },
                    m.dialog);
}

HelpSection tabTable(Tab tab) {
  using T = HelpSection;
  switch (tab) {
    case Tab::Plants: return T::Plants;
    case Tab::Calendar: return T::Calendar;
    case Tab::CareLog: return T::CareLog;
    case Tab::Settings: return T::Settings;
    case Tab::About: return T::About;
  }
  return T::About;
}

}  // namespace

void openHelp(Model& m) { m.help.open = true; }
void closeHelp(Model& m) { m.help.open = false; }

std::vector<HelpSection> helpTables(const Model& m) {
  std::vector<HelpSection> out = dialogTables(m);
  // The city search counts just while no dialog is open, since an open dialog takes the keys
  // first.
  if (m.tab == Tab::Settings && m.settings.citySelecting && !m.dialogOpen()) {
    out.push_back(HelpSection::CitySearch);
  }
  out.push_back(tabTable(m.tab));
  out.push_back(HelpSection::Global);
  return out;
}

std::vector<i18n::KeyHelpRow> helpRows(HelpSection section, const i18n::Catalog& cat) {
  using D = i18n::KeyHelpTable;
  switch (section) {
    case HelpSection::Global: return keyHelpRows(globalKeys(), cat);
    case HelpSection::Plants: return keyHelpRows(tabKeys(Tab::Plants), cat);
    case HelpSection::Calendar: return keyHelpRows(tabKeys(Tab::Calendar), cat);
    case HelpSection::CareLog: return keyHelpRows(tabKeys(Tab::CareLog), cat);
    case HelpSection::Settings: return keyHelpRows(tabKeys(Tab::Settings), cat);
    case HelpSection::CitySearch: return keyHelpRows(citySearchKeys(), cat);
    case HelpSection::About: return keyHelpRows(tabKeys(Tab::About), cat);
    case HelpSection::PlantForm: return i18n::KeyHelp(cat, D::PlantForm);
    case HelpSection::DeleteConfirm: return i18n::KeyHelp(cat, D::DeleteConfirm);
    case HelpSection::BackupConfirm: return i18n::KeyHelp(cat, D::BackupConfirm);
    case HelpSection::WateredEarlier: return i18n::KeyHelp(cat, D::WateredEarlier);
    case HelpSection::JournalEntry: return i18n::KeyHelp(cat, D::JournalEntry);
  }
  // There is no default label above, so a compiler can warn when a new section has no case.
  return {};
}

std::string renderHelp(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  const int t = modalTextWidth(m);
  std::vector<i18n::KeyHelpRow> rows;
  std::vector<bool> sectionStart;
  for (HelpSection section : helpTables(m)) {
    const std::vector<i18n::KeyHelpRow> part = helpRows(section, cat);
    for (std::size_t i = 0; i < part.size(); ++i) {
      rows.push_back(part[i]);
      // The row is already in rows here, so the size test leaves out the very first row of the
      // box. With sections of 3 and 2 rows the flag is true at index 3 alone; an empty section
      // adds no flag.
      sectionStart.push_back(i == 0 && !rows.empty() && rows.size() > 1);
    }
  }
  int keyWidth = 0;
  for (const i18n::KeyHelpRow& r : rows) keyWidth = std::max(keyWidth, term::TermWidth(r.Key));
  // A key column wider than a third of the box gives way to the actions.
  keyWidth = std::min(keyWidth, t / 3);

  std::vector<std::string> lines;
  lines.push_back(modalOpaque(titleStyle()).Render(truncateTerm(i18n::KeyHelpTitle(cat), t)));
  // Sections are told apart by a blank line only when the screen has room.
  const bool spaced = static_cast<int>(rows.size()) + 8 + 4 <= termHeight(m);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (sectionStart[i] && spaced) lines.emplace_back();
    const std::string key = truncateTerm(rows[i].Key, keyWidth);
    std::string line = modalOpaque(footerKeyStyle()).Render(key);
    // Fills the key column up to keyWidth and adds a gap of 2: with a width of 10, a key 1 wide
    // gets a pad of 11, so the actions line up.
    line += modalPad(keyWidth - term::TermWidth(key) + 2);
    const int room = t - keyWidth - 2;
    // In a very narrow box nothing is left for the action: t = 3 with a key width of 1 leaves 0,
    // and the key stands alone.
    if (room > 0) line += modalOpaque(textStyle()).Render(truncateTerm(rows[i].Action, room));
    lines.push_back(std::move(line));
  }
  lines.emplace_back();
  lines.push_back(modalStyleWrapped(i18n::KeyHelpClose(cat), t, mutedStyle()));
  return renderModal(m, lines);
}

}  // namespace vesk::tui
