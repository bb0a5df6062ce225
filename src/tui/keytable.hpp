#pragma once
// A room's keys as one table. Each row holds the key names it answers to,
// what it does, its line in the "?" help and its hint in the footer; the
// room's dispatch, its help section and its footer are built from the table,
// so a key is added, changed or documented in one row.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "i18n/catalog.hpp"
#include "i18n/keyhelp.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// A line of the "?" help; no key: the row has none.
struct KeyHelpText {
  std::string_view key;  // as printed: "w", "h/j/k/l, ←↓↑→"
  std::string_view en, ru;
};

// A hint of the footer; none unless `at` is set. Hints are shown in the
// order of `at`, which the footer has kept while keys were added.
struct KeyFooterText {
  std::string_view key;  // as printed
  std::string_view en, ru;
  std::string_view click;  // the key a click stands for; empty: not clickable
  int at = -1;
  std::string_view keyRu;  // the key as printed in Russian, when it differs
};

struct KeyRow {
  // The key names the row answers to; none: the row only explains keys that
  // are handled elsewhere (the tab switch, quitting).
  std::array<std::string_view, 8> names{};
  // Takes the key's name, for rows that answer to several.
  Cmd (*run)(Model& m, std::string_view name) = nullptr;
  KeyHelpText help{};
  KeyFooterText footer{};

  bool answers(std::string_view name) const;
};

using KeyTable = std::span<const KeyRow>;

// A row's `run` from a room's action that needs no key name.
template <void (*Open)(Model&)>
Cmd opens(Model& m, std::string_view /*name*/) {
  Open(m);
  return {};
}
template <Cmd (*Act)(Model&)>
Cmd runs(Model& m, std::string_view /*name*/) {
  return Act(m);
}

// The first row that answers to the key; nullopt when none does.
std::optional<Cmd> dispatchKeyTable(KeyTable table, Model& m, std::string_view name);
std::vector<i18n::KeyHelpRow> keyHelpRows(KeyTable table, const i18n::Catalog& cat);
std::vector<i18n::FooterHint> keyFooterHints(KeyTable table, const i18n::Catalog& cat);

}  // namespace vesk::tui
