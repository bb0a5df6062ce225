#pragma once
// The key help: "?" lays the keys of the shown tab, of the open dialog and
// the ones that work everywhere over the screen; any key closes it. A tab's
// rows come from its key table (keytable.hpp), a dialog's from
// i18n/keyhelp.hpp.

#include <string>
#include <vector>

#include "i18n/keyhelp.hpp"

namespace vesk::tui {

struct Model;

struct HelpView {
  bool open = false;
  friend bool operator==(const HelpView&, const HelpView&) = default;
};

void openHelp(Model& m);
void closeHelp(Model& m);

enum class HelpSection {
  Global,
  Plants,
  Calendar,
  CareLog,
  Settings,
  CitySearch,
  About,
  PlantForm,
  DeleteConfirm,
  BackupConfirm,
  WateredEarlier,
  JournalEntry,
};

// The sections that apply now, most specific first: the open dialog's (or
// the city search's), the tab's, then the global keys.
std::vector<HelpSection> helpTables(const Model& m);
std::vector<i18n::KeyHelpRow> helpRows(HelpSection section, const i18n::Catalog& cat);
// The help box, centred over the screen by the view.
std::string renderHelp(const Model& m);

}  // namespace vesk::tui
