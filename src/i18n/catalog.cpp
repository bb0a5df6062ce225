// The messages that carry a rule: dates, plurals, lookup tables, lists.

#include "i18n/catalog.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "i18n/plural.hpp"

namespace vesk::i18n {
namespace {

// Holds the messages that need more than a choice between two texts: dates, counts, weather codes,
// locations and stored log lines. Constant tables keep both languages side by side, and the
// methods pick the column for the catalog's language. Russian needs two full month forms, the
// genitive after a day number ("5 марта") and the nominative in a title ("Март 2025"). Text that a
// location or log table doesn't know is returned unchanged, while an unlisted weather code has a
// label of its own.
struct MonthNames {
  std::string_view enFull, enShort, ruGenitive, ruShort, ruNominative;
};

// The position is the month number less one, so the rows must stay in calendar order.
constexpr std::array<MonthNames, 12> kMonths{{
    {"January", "Jan", "января", "янв", "Январь"},
    {"February", "Feb", "февраля", "фев", "Февраль"},
    {"March", "Mar", "марта", "мар", "Март"},
    {"April", "Apr", "апреля", "апр", "Апрель"},
    {"May", "May", "мая", "май", "Май"},
    {"June", "Jun", "июня", "июн", "Июнь"},
    {"July", "Jul", "июля", "июл", "Июль"},
    {"August", "Aug", "августа", "авг", "Август"},
    {"September", "Sep", "сентября", "сен", "Сентябрь"},
    {"October", "Oct", "октября", "окт", "Октябрь"},
    {"November", "Nov", "ноября", "ноя", "Ноябрь"},
    {"December", "Dec", "декабря", "дек", "Декабрь"},
}};

// A month outside 1..12 has no name; callers get nullptr and print the number.
const MonthNames* month(int m) {
  // Without this check month 0 would become index -1, which turns into a huge size_t and reads
  // outside the table.
  if (m < 1 || m > 12) return nullptr;
  return &kMonths[static_cast<size_t>(m - 1)];
}

// A time's month is always 1..12.
const MonthNames& monthOf(const model::Time& t) {
  return kMonths[static_cast<size_t>(t.Month() - 1)];
}

// Counts of zero or less read as one, so "in 0 days" never appears.
int atLeastOne(int n) { return n < 1 ? 1 : n; }

// The Russian text is matched in every row, the English one only where englishRecognised is set.
// Both are compared whole, so rewording either one stops it matching log entries already stored
// with the old words.
struct LogPair {
  std::string_view en, ru;
  bool englishRecognised;
};

// Stored care-log texts that are shown in the reader's language. Some English
// texts are not recognised because they are never stored in English.
constexpr std::array<LogPair, 9> kLogPairs{{
    {"Normal watering (2L water added)", "Полив нормальный (внесено 2л воды)", true},
    {"Thirst stable at 80%", "Жажда стабильна на 80%", false},
    {"Watered by rain — heavy precipitation (12mm)", "Полит дождём — сильные осадки (12мм)", false},
    {"Postponed due to rain: +20% water", "Перенесён из-за дождя: +20% воды", false},
    {"Critical thirst — WATER TODAY!", "Критическая жажда — ПОЛИТЬ СЕГОДНЯ!", false},
    {"Watering postponed (+1 day)", "Полив отложен (+1 день)", true},
    {"Watering postponed again (+1 day)", "Полив отложен повторно (+1 день)", true},
    {"Plant added to greenhouse", "Растение добавлено в оранжерею", true},
    {"Plant removed from greenhouse", "Растение удалено из оранжереи", true},
}};

// The spellings are the forms a stored location may have; en and ru are what is shown. A garden
// saved with "Кабинет" therefore still reads "Office" in an English catalog.
struct LocationLabel {
  std::array<std::string_view, 3> spellings;
  std::string_view en, ru;
};

constexpr std::array<LocationLabel, 3> kLocations{{
    {{"office", "Office", "Кабинет"}, "Office", "Кабинет"},
    {{"terrace", "Terrace", "Терраса"}, "Terrace", "Терраса"},
    {{"living_room", "Living Room", "Гостиная"}, "Living Room", "Гостиная"},
}};

}  // namespace

// ---- dates ----

std::string Catalog::FormatDate(const model::Time& t) const {
  const MonthNames& m = monthOf(t);
  // Word order differs as well as the name: "March 5" against "5 марта".
  if (IsEnglish()) return fmt::format("{} {}", m.enFull, t.Day());
  return fmt::format("{} {}", t.Day(), m.ruGenitive);
}

std::string Catalog::FormatShortDate(const model::Time& t) const {
  const MonthNames& m = monthOf(t);
  if (IsEnglish()) return fmt::format("{} {}", m.enShort, t.Day());
  return fmt::format("{} {}", t.Day(), m.ruShort);
}

std::string Catalog::RowStatusWateringShort(const model::Time& date) const {
  return pick("Water: ", "Полив: ") + FormatShortDate(date);
}

std::string Catalog::RowStatusShiftedRainShort(const model::Time& date) const {
  // The date sits between two translated pieces, giving "Water: Mar 5 (rain)". The spaces belong
  // to the pieces and must be kept.
  return pick("Water: ", "Полив: ") + FormatShortDate(date) + pick(" (rain)", " (дождь)");
}

std::string Catalog::FormatDateTime(const model::Time& t) const {
  const MonthNames& m = monthOf(t);
  // Hours and minutes are padded to two digits, so five past nine reads "Mar 5 09:05".
  if (IsEnglish())
    return fmt::format("{} {} {:02}:{:02}", m.enShort, t.Day(), t.Hour(), t.Minute());
  return fmt::format("{} {} {:02}:{:02}", t.Day(), m.ruShort, t.Hour(), t.Minute());
}

std::string Catalog::CalendarMonthTitle(int year, int monthNumber) const {
  // The number comes straight from the caller and may be out of range, so this uses the checked
  // lookup: month 13 of 2025 gives "📅 13 2025".
  const MonthNames* m = month(monthNumber);
  if (m == nullptr) return fmt::format("📅 {} {}", monthNumber, year);
  return fmt::format("📅 {} {}", IsEnglish() ? m->enFull : m->ruNominative, year);
}

std::string Catalog::CalendarSelectedDayTitle(const model::Time& t) const {
  return FormatDate(t) + ":";
}

// The message is translated when shown, not when stored, so old entries follow a change of
// language.
std::string Catalog::FormatLogLine(const model::Time& t, std::string_view message) const {
  return fmt::format("{} — {}", FormatDate(t), TranslateLogMessage(message));
}

std::vector<std::string> Catalog::CalendarWeekdays() const {
  // Both lists start with Sunday, so a day has the same column in either language. A calendar grid
  // under these headings must start its weeks on Sunday too.
  if (IsEnglish()) return {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
}

// ---- counts ----

std::string Catalog::CLIWateringInDays(int n) const {
  // Clamped before use so that the number and the word form agree: 0 reads "In 1 day".
  n = atLeastOne(n);
  if (IsEnglish()) return fmt::format("In {} {}", n, englishForm(n, "day", "days"));
  // Russian has three forms after a number: 1 день, 2 дня, 5 дней.
  return fmt::format("Через {} {}", n, russianForm(n, "день", "дня", "дней"));
}

std::string Catalog::CLISummaryNeedsWater(int n) const {
  // A count of 0 would still announce one plant, so whether there is anything to announce must be
  // decided before the call.
  n = atLeastOne(n);
  if (IsEnglish())
    return fmt::format("💧 vesk: {} {} watering!", n, englishForm(n, "needs", "need"));
  // The Russian verb has only a singular and a plural, so "требуют" fills both the second and the
  // third place.
  return fmt::format("💧 vesk: {} {} полива!", n, russianForm(n, "требует", "требуют", "требуют"));
}

std::string Catalog::NotifyTitle(int n) const {
  n = atLeastOne(n);
  if (IsEnglish()) {
    return fmt::format("💧 {} {}", n, englishForm(n, "plant needs water", "plants need water"));
  }
  // Noun and verb are chosen separately because they change at different counts: 1 растение
  // требует, 2 растения требуют, 5 растений требуют.
  return fmt::format("💧 {} {} {} полива", n, russianForm(n, "растение", "растения", "растений"),
                     russianForm(n, "требует", "требуют", "требуют"));
}

// Unlike the counts above, n is printed as given, so 0 would read "… and 0 more".
std::string Catalog::NotifyMore(int n) const {
  return IsEnglish() ? fmt::format("… and {} more", n) : fmt::format("… и ещё {}", n);
}

std::string Catalog::TabCalendar(int count) const {
  // With nothing to count the tab shows its bare name instead of "(0)".
  if (count <= 0) return pick("Calendar", "Календарь");
  return IsEnglish() ? fmt::format("Calendar ({})", count) : fmt::format("Календарь ({})", count);
}

std::string Catalog::CareLogScrollRange(int first, int last, int total) const {
  return fmt::format("{}–{} / {}", first, last, total);
}

// ---- labels and translation ----

std::string Catalog::WeatherCodeLabel(int code) const {
  // Codes that share a label are listed together, and a number between the listed ones, such as 4
  // or 50, falls to "unknown" instead of the nearest label.
  switch (code) {
    case 0: return pick("clear", "ясно");
    case 1: return pick("mainly clear", "преимущественно ясно");
    case 2: return pick("partly cloudy", "переменная облачность");
    case 3: return pick("overcast", "пасмурно");
    case 45:
    case 48: return pick("fog", "туман");
    case 51: return pick("light drizzle", "слабая морось");
    case 53: return pick("drizzle", "морось");
    case 55: return pick("heavy drizzle", "сильная морось");
    case 56:
    case 57: return pick("freezing drizzle", "ледяная морось");
    case 61: return pick("light rain", "слабый дождь");
    case 63: return pick("rain", "дождь");
    case 65: return pick("heavy rain", "сильный дождь");
    case 66:
    case 67: return pick("freezing rain", "ледяной дождь");
    case 71: return pick("light snow", "слабый снег");
    case 73: return pick("snow", "снег");
    case 75: return pick("heavy snow", "сильный снег");
    case 77: return pick("snow grains", "снежные зерна");
    case 80: return pick("light rain showers", "слабые ливни");
    case 81: return pick("rain showers", "ливни");
    case 82: return pick("violent showers", "сильные ливни");
    case 85:
    case 86: return pick("snow showers", "снежные заряды");
    case 95: return pick("thunderstorm", "гроза");
    case 96:
    case 99: return pick("thunderstorm with hail", "гроза с градом");
    default: return pick("unknown", "неизвестно");
  }
}

// The comparison is exact and case-sensitive: "office" and "Office" are both listed, but "OFFICE"
// is not and comes back as typed. The same goes for a place the user named, such as "Balcony".
std::string Catalog::Location(std::string_view location) const {
  for (const auto& entry : kLocations) {
    if (std::find(entry.spellings.begin(), entry.spellings.end(), location) !=
        entry.spellings.end()) {
      return pick(entry.en, entry.ru);
    }
  }
  return std::string(location);
}

std::string Catalog::PlantTypeLabel(const model::Plant& plant) const {
  // The place is translated first, so the label never mixes languages for a known location: "Улица
  // (Терраса)".
  std::string where = Location(plant.Location);
  if (plant.IsOutdoor) {
    return IsEnglish() ? fmt::format("Outdoor ({})", where) : fmt::format("Улица ({})", where);
  }
  return IsEnglish() ? fmt::format("Indoor ({})", where) : fmt::format("Комната ({})", where);
}

std::string Catalog::CLIPlantName(std::string_view name, bool outdoor) const {
  std::string_view kind =
      IsEnglish() ? (outdoor ? "outdoor" : "indoor") : (outdoor ? "улица" : "комната");
  return fmt::format("{} ({})", name, kind);
}

// Works in both directions. "Жажда стабильна на 80%" becomes "Thirst stable at 80%" in an English
// catalog, but that English text stays as it is in a Russian one, because its row is not marked as
// recognised in English.
std::string Catalog::TranslateLogMessage(std::string_view text) const {
  for (const auto& pair : kLogPairs) {
    if (text == pair.ru || (pair.englishRecognised && text == pair.en)) {
      return pick(pair.en, pair.ru);
    }
  }
  // Free text the user wrote matches no row and passes through unchanged.
  return std::string(text);
}

// ---- footer ----

std::vector<FooterHint> Catalog::FooterBackupConfirmHints() const {
  // The second and third hints each name two keys in the visible text but carry a single value,
  // "enter" and "n".
  return {
      {"← →", pick("select", "выбор")},
      {"Enter/y", pick("yes", "да"), "enter"},
      {"n/Esc", pick("no", "нет"), "n"},
  };
}

std::vector<FooterHint> Catalog::FooterOverlayHints() const {
  return {{"Esc", pick("cancel", "отмена"), "esc"}};
}

// ---- errors ----

std::string Catalog::ErrorQuit(const Error& err) const { return ErrorQuit(err.message()); }

// The message is inserted untranslated; only the words around it follow the catalog's language.
// The overload for Error passes its message here, so both share one wording.
std::string Catalog::ErrorQuit(std::string_view message) const {
  if (IsEnglish()) return fmt::format("Error: {}\nPress q to quit.", message);
  return fmt::format("Ошибка: {}\nНажмите q для выхода.", message);
}

}  // namespace vesk::i18n
