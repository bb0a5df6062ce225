#pragma once
// The key help: "?" lays the keys of the shown tab, of the open dialog and
// the ones that work everywhere over the screen; any key closes it. The rows
// come from the per-tab and per-dialog tables of i18n/keyhelp.hpp.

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

// The tables that apply now, most specific first: the open dialog's (or the
// city search's), the tab's, then the global keys.
std::vector<i18n::KeyHelpTable> helpTables(const Model& m);
// The help box, centred over the screen by the view.
std::string renderHelp(const Model& m);

}  // namespace vesk::tui
