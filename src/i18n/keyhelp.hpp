#pragma once
// The texts of the dialogs' key help ("?"), one table per dialog; the tabs'
// and the global keys' rows live in the tabs' key tables.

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

}  // namespace vesk::i18n
