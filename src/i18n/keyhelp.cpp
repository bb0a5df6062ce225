// The key help's tables, in English and Russian.
#include "i18n/keyhelp.hpp"

namespace vesk::i18n {

namespace {

// One row in both languages.
KeyHelpRow row(const Catalog& cat, std::string_view key, std::string_view en, std::string_view ru) {
  // Both texts are copied into strings, so the row does not depend on the views passed in.
  return {std::string(key), std::string(cat.IsEnglish() ? en : ru)};
}

}  // namespace

std::vector<KeyHelpRow> KeyHelp(const Catalog& cat, KeyHelpTable table) {
  // Binds `cat` so that the tables below list only key and texts. The reference capture is enough
  // because the lambda is not kept after the call.
  auto r = [&](std::string_view key, std::string_view en, std::string_view ru) {
    return row(cat, key, en, ru);
  };
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new KeyHelpTable value that has no case here.
  switch (table) {
    case KeyHelpTable::PlantForm:
      // Rows come back in the order written. The "…" row stands for ordinary typing, not for a key
      // of that name.
      return {
          r("Tab/↓, ⇧Tab/↑", "next / previous field", "следующее / предыдущее поле"),
          r("…", "type the name and location", "введите название и локацию"),
          r("Space", "outdoor on / off", "улица вкл/выкл"),
          r("Enter", "save", "сохранить"),
          r("Esc", "cancel", "отмена"),
      };
    case KeyHelpTable::DeleteConfirm:
      return {
          r("y/Enter", "delete", "удалить"),
          r("n/Esc/q", "keep the plant", "оставить растение"),
      };
    case KeyHelpTable::BackupConfirm:
      return {
          r("←→, h/l", "choose a button", "выбрать кнопку"),
          r("y, Enter", "back up", "сделать бэкап"),
          r("n/Esc/q", "cancel", "отмена"),
      };
    case KeyHelpTable::WateredEarlier:
      return {
          r("k/j, ↑↓", "choose when", "выбрать когда"),
          r("0–9", "type a date (YYYY-MM-DD)", "ввести дату (ГГГГ-ММ-ДД)"),
          r("Enter", "save", "сохранить"),
          r("Esc/q", "cancel", "отмена"),
      };
    case KeyHelpTable::JournalEntry:
      return {
          r("…", "type the entry", "введите запись"),
          r("Tab", "text / kind", "текст / вид"),
          r("h/l, ←→", "choose the kind", "выбрать вид"),
          r("Enter", "save", "сохранить"),
          r("Esc", "cancel", "отмена"),
      };
  }
  // Reached only by a value that matches no case; the caller then gets an empty table.
  return {};
}

std::string KeyHelpTitle(const Catalog& cat) { return cat.IsEnglish() ? "⌨ Keys" : "⌨ Клавиши"; }

std::string KeyHelpClose(const Catalog& cat) {
  return cat.IsEnglish() ? "Any key closes this help." : "Любая клавиша закрывает справку.";
}

// The last field is the key a click stands for; filling it in makes the hint clickable.
FooterHint KeyHelpFooterHint(const Catalog& cat) {
  return {"?", cat.IsEnglish() ? "keys" : "клавиши", "?"};
}

}  // namespace vesk::i18n
