// Texts of the care the user records: watering entered afterwards, journal
// entries, marked plants and taking a change back.

#include <fmt/format.h>

#include "i18n/catalog.hpp"
#include "i18n/plural.hpp"

namespace vesk::i18n {

// Words the care a user records in the catalog's language: journal entries, earlier waterings,
// marked plants and undoing. CareEventText turns a stored event back into a line for the reader,
// using JournalKindLabel and the log translation in TranslateLogMessage. The UndoWhat phrases are
// fragments worded to fit into StatusUndone and StatusUndoChanged. The methods are const and build
// a new text on each call, so a text made before a language change has to be asked for again.
std::string Catalog::JournalKindLabel(model::JournalKind kind) const {
  // These labels are also matched against stored messages in CareEventText. After a rewording, an
  // entry saved under the old label no longer counts as a bare label and would show as the new
  // label, a colon and the old one.
  switch (kind) {
    case model::JournalKind::Note: return pick("Note", "Заметка");
    case model::JournalKind::Fertilized: return pick("Fertilised", "Подкормка");
    case model::JournalKind::Repotted: return pick("Repotted", "Пересадка");
    case model::JournalKind::Pruned: return pick("Pruned", "Обрезка");
  }
  // Reached only by a value outside the four kinds. With no default in the switch, a compiler can
  // warn when a new kind has no label.
  return {};
}

// Three outcomes: a bare label is shown in the current language, a note or an event that is no
// journal kind shows its text alone, and other kinds show label and text. In a Russian catalog a
// Fertilized event with the message "Fertilised" reads "Подкормка", and one with "half dose" reads
// "Подкормка: half dose".
std::string Catalog::CareEventText(std::string_view eventType, std::string_view message) const {
  const std::optional<model::JournalKind> kind = model::JournalKindOf(eventType);
  // A kind saved without text stores its label, in the language of that day.
  const bool onlyLabel =
      kind && (message == Catalog(model::Language::English).JournalKindLabel(*kind) ||
               message == Catalog(model::Language::Russian).JournalKindLabel(*kind));
  // This must come before the branch for notes: a note stored as "Note" would otherwise go to
  // TranslateLogMessage, which has no such entry and would leave it in English.
  if (onlyLabel) return JournalKindLabel(*kind);
  // Notes were written long before the journal (the sample garden's, older
  // versions' "added" lines): they read as the text alone, translated when known.
  if (!kind || *kind == model::JournalKind::Note) return TranslateLogMessage(message);
  // Only kinds other than Note get here, with text of the user's own, which is kept as typed and
  // never translated.
  std::string out = JournalKindLabel(*kind);
  // An empty message leaves the label alone, without a dangling colon.
  if (!message.empty()) {
    out += ": ";
    out += message;
  }
  return out;
}

std::string Catalog::EarlierTitle(std::string_view name) const {
  if (IsEnglish()) return fmt::format("💧 WATERED EARLIER — {}", name);
  return fmt::format("💧 ПОЛИТО РАНЬШЕ — {}", name);
}
std::string Catalog::EarlierToday() const { return pick("Today", "Сегодня"); }
std::string Catalog::EarlierYesterday() const { return pick("Yesterday", "Вчера"); }
std::string Catalog::EarlierTwoDaysAgo() const { return pick("2 days ago", "2 дня назад"); }
std::string Catalog::EarlierDate() const { return pick("Date…", "Дата…"); }
std::string Catalog::EarlierHint() const {
  // The date pattern here and in EarlierBadDate must stay the same, since both tell the user what
  // to type.
  return pick("↑↓: choose  •  digits: date YYYY-MM-DD  •  Enter: save  •  Esc: cancel",
              "↑↓: выбор  •  цифры: дата ГГГГ-ММ-ДД  •  Enter: сохранить  •  Esc: отмена");
}
std::string Catalog::EarlierBadDate() const {
  return pick("Not a date: type it as YYYY-MM-DD.", "Это не дата: введите её как ГГГГ-ММ-ДД.");
}
std::string Catalog::EarlierFuture() const {
  return pick("That date is in the future.", "Эта дата ещё не наступила.");
}
std::string Catalog::EarlierBeforeAdded() const {
  return pick("The plant was added after that date.", "Растение добавлено позже этой даты.");
}
std::string Catalog::EarlierBeforeWatering() const {
  return pick("The plant was watered later than that; the later watering counts.",
              "Растение полито позже; считается более поздний полив.");
}
// FormatDateTime gives day and time without a year, as in "Watered Ficus on Mar 5 09:05". The
// Russian text sets the name after a colon, so it needs no case ending or agreement in gender.
std::string Catalog::StatusWateredEarlier(std::string_view name, const model::Time& at) const {
  if (IsEnglish()) return fmt::format("Watered {} on {}", name, FormatDateTime(at));
  return fmt::format("Полито: {}, {}", name, FormatDateTime(at));
}
std::string Catalog::StatusEarlierCancelled() const {
  return pick("Earlier watering not recorded", "Полив не записан");
}

std::string Catalog::JournalTitle(std::string_view name) const {
  if (IsEnglish()) return fmt::format("📝 JOURNAL — {}", name);
  return fmt::format("📝 ЖУРНАЛ — {}", name);
}
std::string Catalog::JournalFieldText() const { return pick("Text", "Текст"); }
std::string Catalog::JournalFieldKind() const { return pick("Kind", "Вид"); }
std::string Catalog::JournalHint() const {
  return pick("Tab: text / kind  •  ←→: kind  •  Enter: save  •  Esc: cancel",
              "Tab: текст / вид  •  ←→: вид  •  Enter: сохранить  •  Esc: отмена");
}
std::string Catalog::StatusJournalSaved(std::string_view name, model::JournalKind kind) const {
  if (IsEnglish()) return fmt::format("Journal: {} — {}", name, JournalKindLabel(kind));
  return fmt::format("Журнал: {} — {}", name, JournalKindLabel(kind));
}
std::string Catalog::StatusJournalCancelled() const {
  return pick("Journal entry cancelled", "Запись в журнал отменена");
}

// English chooses between "plant" and "plants" by count. The Russian wording puts the number after
// "растений:", which is right for any count, so it needs no plural form. The names arrive already
// joined.
std::string Catalog::StatusWateredMany(int count, std::string_view names) const {
  if (IsEnglish()) {
    return fmt::format("Watered {} {}: {}", count, englishForm(count, "plant", "plants"), names);
  }
  return fmt::format("Полито растений: {} — {}", count, names);
}
std::string Catalog::StatusMarked(std::string_view name, int count) const {
  // The w key is written into both language texts; if the key for watering changes, both must
  // follow.
  if (IsEnglish()) return fmt::format("Marked: {} ({} marked, w waters them)", name, count);
  return fmt::format("Отмечено: {} (отмечено {}, w польёт их)", name, count);
}
std::string Catalog::StatusUnmarked(std::string_view name, int count) const {
  if (IsEnglish()) return fmt::format("Unmarked: {} ({} marked)", name, count);
  return fmt::format("Отметка снята: {} (отмечено {})", name, count);
}
std::string Catalog::StatusMarksCleared() const { return pick("Marks cleared", "Отметки сняты"); }

std::string Catalog::StatusNothingToUndo() const {
  return pick("Nothing to undo", "Нечего отменять");
}
// The conversion is needed because std::string had no operator+ for a string_view before C++26.
std::string Catalog::StatusUndone(std::string_view what) const {
  return pick("Undone: ", "Отменено: ") + std::string(what);
}
// The phrase lands in the middle of the sentence: "Cannot undo watering of Ficus: the plant
// changed since…".
std::string Catalog::StatusUndoChanged(std::string_view what) const {
  if (IsEnglish())
    return fmt::format("Cannot undo {}: the plant changed since (another vesk or a report)", what);
  return fmt::format("Нельзя отменить {}: растение с тех пор изменилось (другой vesk или отчёт)",
                     what);
}
std::string Catalog::StatusPlantChangedElsewhere(std::string_view name) const {
  if (IsEnglish()) return fmt::format("{} changed in another vesk; the list is reloaded", name);
  return fmt::format("{} изменено в другом vesk; список загружен заново", name);
}
std::string Catalog::StatusGardenReloaded() const {
  return pick("The garden changed in another vesk; the list is reloaded",
              "Сад изменён в другом vesk; список загружен заново");
}
std::string Catalog::StatusSettingsReloaded() const {
  return pick("The settings changed in another vesk; they are read again",
              "Настройки изменены в другом vesk; они прочитаны заново");
}
// The problem is inserted as given, in whatever language it came, and stands last so that the
// advice is read before the detail.
std::string Catalog::SettingsFileUnread(std::string_view problem) const {
  if (IsEnglish()) {
    return fmt::format(
        "⚠ The settings file does not read; defaults are in use until it is mended: {}", problem);
  }
  return fmt::format(
      "⚠ Файл настроек не читается; до исправления действуют значения по умолчанию: {}", problem);
}
// Starts in lower case because it follows other words, as in "Undone: watering of Ficus". The
// Russian phrases end in a colon so that the name can stay in its basic form. The other UndoWhat
// texts keep to the same pattern.
std::string Catalog::UndoWhatWatering(std::string_view name) const {
  return pick("watering of ", "полив: ") + std::string(name);
}
// Gives the number of plants in place of their names, which keeps the phrase short however many
// were watered.
std::string Catalog::UndoWhatWateringMany(int count) const {
  if (IsEnglish()) {
    return fmt::format("watering of {} {}", count, englishForm(count, "plant", "plants"));
  }
  return fmt::format("полив растений: {}", count);
}
std::string Catalog::UndoWhatPostpone(std::string_view name) const {
  return pick("postponing of ", "перенос полива: ") + std::string(name);
}
std::string Catalog::UndoWhatAdd(std::string_view name) const {
  return pick("adding of ", "добавление: ") + std::string(name);
}
std::string Catalog::UndoWhatEdit(std::string_view name) const {
  return pick("edit of ", "изменение: ") + std::string(name);
}
std::string Catalog::UndoWhatDelete(std::string_view name) const {
  return pick("deletion of ", "удаление: ") + std::string(name);
}
std::string Catalog::UndoWhatTaskTicked(std::string_view name) const {
  return pick("ticked task of ", "отметка задачи: ") + std::string(name);
}
std::string Catalog::UndoWhatTaskUnticked(std::string_view name) const {
  return pick("unticked task of ", "снятие задачи: ") + std::string(name);
}
std::string Catalog::UndoWhatJournal(std::string_view name) const {
  return pick("journal entry of ", "запись в журнале: ") + std::string(name);
}

// The third value of a hint is the same in both languages, unlike the label beside it. The arrows
// entry omits it and leaves that member at its default.
std::vector<FooterHint> Catalog::FooterEarlierHints() const {
  return {
      {"↑↓", pick("choose", "выбор")},
      {"Enter", pick("save", "сохранить"), "enter"},
      {"Esc", pick("cancel", "отмена"), "esc"},
  };
}
std::vector<FooterHint> Catalog::FooterJournalHints() const {
  return {
      {"Tab", pick("text / kind", "текст / вид"), "tab"},
      {"Enter", pick("save", "сохранить"), "enter"},
      {"Esc", pick("cancel", "отмена"), "esc"},
  };
}

}  // namespace vesk::i18n
