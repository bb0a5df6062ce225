// Dispatch, help and footer built from a room's key table.
#include "tui/keytable.hpp"

#include <algorithm>

namespace vesk::tui {

namespace {

// Key rows serve three readers here: dispatch runs the first row that answers a key, while help
// and footer turn rows into printed text in the catalog's language. A row may take part in one and
// not the others, since each reader tests its own field: a handler, a help key or a footer
// position. Help keeps table order, but the footer sorts by its own positions.
std::string_view said(const i18n::Catalog& cat, std::string_view en, std::string_view ru) {
  return cat.IsEnglish() ? en : ru;
}

}  // namespace

// Unused slots of the fixed array are empty views, so they are skipped; an empty name therefore
// matches no row.
bool KeyRow::answers(std::string_view name) const {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view n) { return !n.empty() && n == name; });
}

// A row that ran but returned an empty command still counts as handled, unlike nullopt.
std::optional<Cmd> dispatchKeyTable(KeyTable table, Model& m, std::string_view name) {
  for (const KeyRow& row : table) {
    if (row.run != nullptr && row.answers(name)) return row.run(m, name);
  }
  return std::nullopt;
}

std::vector<i18n::KeyHelpRow> keyHelpRows(KeyTable table, const i18n::Catalog& cat) {
  std::vector<i18n::KeyHelpRow> out;
  for (const KeyRow& row : table) {
    if (row.help.key.empty()) continue;
    out.push_back({std::string(row.help.key), std::string(said(cat, row.help.en, row.help.ru))});
  }
  return out;
}

std::vector<i18n::FooterHint> keyFooterHints(KeyTable table, const i18n::Catalog& cat) {
  std::vector<const KeyRow*> shown;
  for (const KeyRow& row : table) {
    if (row.footer.at >= 0) shown.push_back(&row);
  }
  // Stable, so rows sharing a position keep their table order.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const KeyRow* a, const KeyRow* b) { return a->footer.at < b->footer.at; });
  std::vector<i18n::FooterHint> out;
  out.reserve(shown.size());
  for (const KeyRow* row : shown) {
    const bool ownRussianKey = !cat.IsEnglish() && !row->footer.keyRu.empty();
    out.push_back({std::string(ownRussianKey ? row->footer.keyRu : row->footer.key),
                   std::string(said(cat, row->footer.en, row->footer.ru)),
                   std::string(row->footer.click)});
  }
  return out;
}

}  // namespace vesk::tui
