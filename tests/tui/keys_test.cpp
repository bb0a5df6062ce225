// Each room's keys come from one table: its dispatch, its "?" rows and its footer.
#include "tui/keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "i18n/catalog.hpp"
#include "tui/keytable.hpp"
#include "tui/model.hpp"
#include "tui/settings.hpp"

namespace vesk::tui {
namespace {

using i18n::Catalog;
using i18n::FooterHint;

// Builds the hints straight from the tab's key table, before any cut to a width, so the lists
// below hold every hint in the order in which the footer offers them.
std::vector<FooterHint> footerOf(Tab tab, const Catalog& cat) {
  return keyFooterHints(tabKeys(tab), cat);
}

// A key table with a name for the failure messages. The name "city search" is also compared in the
// first test, so renaming it there or here alone would change what is checked.
struct Room {
  const char* name;
  KeyTable keys;
};

// The tables that the two general tests run over. A table that is not listed here is checked by
// neither of them.
std::vector<Room> rooms() {
  return {{"plants", tabKeys(Tab::Plants)},    {"calendar", tabKeys(Tab::Calendar)},
          {"care log", tabKeys(Tab::CareLog)}, {"settings", tabKeys(Tab::Settings)},
          {"about", tabKeys(Tab::About)},      {"city search", citySearchKeys()}};
}

// Every row that acts is reached: no key answers to two rows of a room, and
// none of a tab's keys is taken first by the keys that work everywhere.
TEST(KeyTables, EveryRowIsReachable) {
  // Collected first, so that each room's keys can be compared with the complete set of global
  // ones.
  std::set<std::string_view> global;
  for (const KeyRow& row : globalKeys()) {
    for (std::string_view n : row.names) {
      // Rows with fewer names than slots leave the others empty. These must be skipped, or the
      // second empty slot would count as a duplicate key.
      if (n.empty()) continue;
      EXPECT_TRUE(global.insert(n).second) << "global key twice: " << n;
    }
  }
  for (const Room& room : rooms()) {
    // Started anew for each room, because the same key may mean different things in different
    // rooms; only within one room must it be unique.
    std::set<std::string_view> seen;
    for (const KeyRow& row : room.keys) {
      // A row without an action serves only its help or footer text. If it had a key, pressing
      // that key would find the row and do nothing.
      if (row.run == nullptr) {
        EXPECT_TRUE(row.names[0].empty()) << room.name << ": a key with nothing to do";
        continue;
      }
      // The opposite mistake: an action needs at least one key, and the first slot has to hold it.
      EXPECT_FALSE(row.names[0].empty()) << room.name << ": an action no key reaches";
      for (std::string_view n : row.names) {
        if (n.empty()) continue;
        // insert reports false when the key is already in the set, which means that an earlier row
        // of this room answers to it as well.
        EXPECT_TRUE(seen.insert(n).second) << room.name << ": key twice: " << n;
        // The city search is asked before the global keys only for typed text.
        if (std::string_view(room.name) != "city search") {
          EXPECT_EQ(global.count(n), 0U) << room.name << ": shadowed by a global key: " << n;
        }
      }
    }
  }
}

// A clickable hint stands for a key its room (or the global keys) answers to,
// and every row has its texts in both languages.
TEST(KeyTables, HintsClickKeysTheRoomTakesAndSpeakBothLanguages) {
  for (const Room& room : rooms()) {
    for (const KeyRow& row : room.keys) {
      // A row without a help key does not appear among the help rows, so it needs no texts; with
      // one, both languages must be filled in.
      if (!row.help.key.empty()) {
        EXPECT_FALSE(row.help.en.empty() || row.help.ru.empty())
            << room.name << " " << row.help.key;
      }
      // A negative position means that the row gives no hint to the footer.
      if (row.footer.at < 0) continue;
      EXPECT_FALSE(row.footer.en.empty() || row.footer.ru.empty())
          << room.name << " " << row.footer.key;
      // A hint without a click key only explains keys, so there is nothing to look up.
      if (row.footer.click.empty()) continue;
      bool answered = false;
      // The global table is searched too, as a room may show a hint for a key that it does not
      // handle itself.
      for (KeyTable t : {room.keys, globalKeys()}) {
        for (const KeyRow& r : t)
          answered = answered || (r.run != nullptr && r.answers(row.footer.click));
      }
      EXPECT_TRUE(answered) << room.name << ": a hint clicks " << row.footer.click;
    }
  }
}

// Each hint names the key its click stands for; hints that only explain keys have none.
TEST(KeyTables, FooterHintLists) {
  using Hints = std::vector<FooterHint>;
  const Catalog en(model::Language::English), ru(model::Language::Russian);

  // Vectors are compared whole, so a changed order fails as well as a changed text. Entries with
  // two fields have an empty click key. Upper and lower case matter: "w" and "W" are separate
  // actions.
  EXPECT_EQ(footerOf(Tab::Plants, en), (Hints{{"⌨ Tab/⇧Tab", "tabs"},
                                              {"⌨ h/j/k/l", "navigate"},
                                              {"a", "add", "a"},
                                              {"e", "edit", "e"},
                                              {"w", "water", "w"},
                                              {"s", "postpone", "s"},
                                              {"d", "delete", "d"},
                                              {"q", "quit", "q"},
                                              {"W", "earlier", "W"},
                                              {"n", "journal", "n"},
                                              {"m", "mark", "m"},
                                              {"u", "undo", "u"},
                                              {"o", "order", "o"}}));
  // Same order and same click keys as in English, with only the words translated; a click must do
  // the same in either language.
  EXPECT_EQ(footerOf(Tab::Plants, ru), (Hints{{"⌨ Tab/⇧Tab", "вкладки"},
                                              {"⌨ h/j/k/l", "навигация"},
                                              {"a", "добавить", "a"},
                                              {"e", "изменить", "e"},
                                              {"w", "полить", "w"},
                                              {"s", "сдвинуть", "s"},
                                              {"d", "удалить", "d"},
                                              {"q", "выход", "q"},
                                              {"W", "полито раньше", "W"},
                                              {"n", "журнал", "n"},
                                              {"m", "отметить", "m"},
                                              {"u", "отменить", "u"},
                                              {"o", "порядок", "o"}}));

  // The label and the key behind it can differ: "Enter/Space" clicks "enter", and "Space" clicks a
  // single blank, which is how that key is named.
  EXPECT_EQ(footerOf(Tab::Calendar, en), (Hints{{"⌨ Tab/⇧Tab", "tabs"},
                                                {"⌨ h/j/k/l", "day"},
                                                {"Enter/Space", "tasks", "enter"},
                                                {"Space", "toggle", " "},
                                                {"Esc", "grid", "esc"},
                                                {"q", "quit", "q"}}));
  EXPECT_EQ(footerOf(Tab::Calendar, ru), (Hints{{"⌨ Tab/⇧Tab", "вкладки"},
                                                {"⌨ h/j/k/l", "день"},
                                                {"Enter/Space", "задачи", "enter"},
                                                {"Space", "готово", " "},
                                                {"Esc", "сетка", "esc"},
                                                {"q", "выход", "q"}}));

  // Scrolling and paging are explained but not clickable, so q is the only hint here that has a
  // click key.
  EXPECT_EQ(
      footerOf(Tab::CareLog, en),
      (Hints{
          {"⌨ Tab/⇧Tab", "tabs"}, {"⌨ j/k", "scroll"}, {"PgUp/PgDn", "page"}, {"q", "quit", "q"}}));
  EXPECT_EQ(footerOf(Tab::CareLog, ru), (Hints{{"⌨ Tab/⇧Tab", "вкладки"},
                                               {"⌨ j/k", "прокрутка"},
                                               {"PgUp/PgDn", "страница"},
                                               {"q", "выход", "q"}}));

  // "h/l" stands for two opposite actions, so no single click could replace it, whereas toggling
  // and the backup each have one key.
  EXPECT_EQ(footerOf(Tab::Settings, en), (Hints{{"⌨ Tab/⇧Tab", "tabs"},
                                                {"⌨ j/k", "navigate"},
                                                {"h/l", "change value"},
                                                {"Space", "toggle", " "},
                                                {"b", "backup now", "b"},
                                                {"q", "quit", "q"}}));
  EXPECT_EQ(footerOf(Tab::Settings, ru), (Hints{{"⌨ Tab/⇧Tab", "вкладки"},
                                                {"⌨ j/k", "навигация"},
                                                {"h/l", "изменить значение"},
                                                {"Space", "переключить", " "},
                                                {"b", "сделать бэкап", "b"},
                                                {"q", "выход", "q"}}));

  // The key label may differ between the languages too, not just the description: the Russian one
  // has two leading blanks and a keyboard sign in front of "Tab".
  EXPECT_EQ(footerOf(Tab::About, en),
            (Hints{{"Tab", "switch tabs"}, {"1–5", "jump to tab"}, {"q", "quit", "q"}}));
  EXPECT_EQ(footerOf(Tab::About, ru), (Hints{{"  ⌨ Tab", "переключить вкладку"},
                                             {"1–5", "перейти к вкладке"},
                                             {"q", "выход", "q"}}));
}

}  // namespace
}  // namespace vesk::tui
