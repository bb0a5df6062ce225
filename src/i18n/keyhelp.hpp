#pragma once
// The texts of the key help ("?"): one table of rows per tab, per dialog and
// for the keys that work everywhere. A room that gains a key adds a row to
// its table; a new dialog adds a table of its own.

#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog.hpp"

namespace vesk::i18n {

struct KeyHelpRow {
  std::string Key;     // as printed: "w", "Tab/⇧Tab", "Enter"
  std::string Action;  // what it does, in the interface language

  friend bool operator==(const KeyHelpRow&, const KeyHelpRow&) = default;
};

enum class KeyHelpTable {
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

std::vector<KeyHelpRow> KeyHelp(const Catalog& cat, KeyHelpTable table);
// The overlay's title and the line that says how to close it.
std::string KeyHelpTitle(const Catalog& cat);
std::string KeyHelpClose(const Catalog& cat);
// The footer's hint naming "?".
FooterHint KeyHelpFooterHint(const Catalog& cat);
// The footer while the city search has the focus: no "q", it types.
std::vector<FooterHint> FooterCitySearchHints(const Catalog& cat);

}  // namespace vesk::i18n
