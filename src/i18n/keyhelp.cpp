// The key help's tables, in English and Russian.
#include "i18n/keyhelp.hpp"

namespace vesk::i18n {

namespace {

// One row in both languages.
KeyHelpRow row(const Catalog& cat, std::string_view key, std::string_view en, std::string_view ru) {
  return {std::string(key), std::string(cat.IsEnglish() ? en : ru)};
}

}  // namespace

std::vector<KeyHelpRow> KeyHelp(const Catalog& cat, KeyHelpTable table) {
  auto r = [&](std::string_view key, std::string_view en, std::string_view ru) {
    return row(cat, key, en, ru);
  };
  switch (table) {
    case KeyHelpTable::Global:
      return {
          r("Tab/⇧Tab", "next / previous tab", "следующая / предыдущая вкладка"),
          r("1–5", "jump to a tab", "перейти к вкладке"),
          r("?", "this help", "эта справка"),
          r("Ctrl+Z", "suspend (fg to return)", "приостановить (fg — вернуться)"),
          r("q, Ctrl+C", "quit", "выход"),
      };
    case KeyHelpTable::Plants:
      return {
          r("h/j/k/l, ←↓↑→", "move between cards", "перемещение по карточкам"),
          r("w", "water the plant", "полить растение"),
          r("s", "postpone watering a day", "отложить полив на день"),
          r("a", "add a plant", "добавить растение"),
          r("e", "edit the plant", "изменить растение"),
          r("d", "delete the plant", "удалить растение"),
          r("W", "watered earlier", "полито раньше"),
          r("n", "journal entry", "запись в журнал"),
          r("m", "mark the plant; w waters all marked",
            "отметить растение; w поливает все отмеченные"),
          r("Esc", "clear the marks", "снять отметки"),
          r("u", "undo the last change", "отменить последнее изменение"),
      };
    case KeyHelpTable::Calendar:
      return {
          r("h/l, ←→", "previous / next day", "предыдущий / следующий день"),
          r("k/j, ↑↓", "week back / on; tasks up / down",
            "неделя назад / вперёд; задачи вверх / вниз"),
          r("Enter", "go to the day's tasks", "перейти к задачам дня"),
          r("Space", "tasks; tick a task off", "задачи; отметить задачу"),
          r("Esc", "back to the month", "назад к месяцу"),
          r("u", "undo the last change", "отменить последнее изменение"),
      };
    case KeyHelpTable::CareLog:
      return {
          r("j/k, ↑↓", "scroll a line", "прокрутка на строку"),
          r("PgUp/PgDn, Ctrl+U/D", "scroll a page", "прокрутка на страницу"),
      };
    case KeyHelpTable::Settings:
      return {
          r("j/k, ↑↓", "choose a setting", "выбрать настройку"),
          r("h/l, ←→", "change the value", "изменить значение"),
          r("Space/Enter", "switch; search a city", "переключить; искать город"),
          r("c", "search a city", "искать город"),
          r("b", "back up now", "сделать бэкап"),
      };
    case KeyHelpTable::CitySearch:
      return {
          r("…", "type the city's name", "введите название города"),
          r("↑↓", "choose a result", "выбрать город"),
          r("Enter", "take the city", "выбрать"),
          r("Esc", "cancel the search", "отменить поиск"),
      };
    case KeyHelpTable::About: return {};
    case KeyHelpTable::PlantForm:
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
  return {};
}

std::string KeyHelpTitle(const Catalog& cat) { return cat.IsEnglish() ? "⌨ Keys" : "⌨ Клавиши"; }

std::string KeyHelpClose(const Catalog& cat) {
  return cat.IsEnglish() ? "Any key closes this help." : "Любая клавиша закрывает справку.";
}

FooterHint KeyHelpFooterHint(const Catalog& cat) {
  return {"?", cat.IsEnglish() ? "keys" : "клавиши", "?"};
}

std::vector<FooterHint> FooterCitySearchHints(const Catalog& cat) {
  const bool en = cat.IsEnglish();
  return {
      {"⌨", en ? "type a city" : "введите город"},
      {"↑↓", en ? "choose" : "выбор"},
      {"Enter", en ? "take" : "выбрать", "enter"},
      {"Esc", en ? "cancel" : "отмена", "esc"},
  };
}

}  // namespace vesk::i18n
