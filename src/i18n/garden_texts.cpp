// The texts of the calendar feed and of the import.
#include <fmt/format.h>

#include <cmath>

#include "i18n/catalog.hpp"
#include "i18n/plural.hpp"

namespace vesk::i18n {

// The verb comes first in both languages, so one format serves both; the name is inserted
// unchanged.
std::string Catalog::ICalSummary(std::string_view name) const {
  return fmt::format("{} {}", IsEnglish() ? "Water" : "Полить", name);
}

std::string Catalog::ICalDescription(std::string_view location, double level) const {
  // Whole percent, as the dashboard shows the level.
  long percent = std::lround(level);
  std::string where = Location(location);
  if (IsEnglish()) return fmt::format("Location: {}\nWater level: {}%", where, percent);
  return fmt::format("Место: {}\nУровень воды: {}%", where, percent);
}

// Each count picks its own noun form: 1 and 5 give "Imported 1 plant and 5 care-log entries".
std::string Catalog::CLIImported(int plants, int entries) const {
  if (IsEnglish()) {
    return fmt::format("Imported {} {} and {} care-log {}", plants,
                       englishForm(plants, "plant", "plants"), entries,
                       englishForm(entries, "entry", "entries"));
  }
  return fmt::format("Импортировано: {} {} и {} {} журнала ухода", plants,
                     russianForm(plants, "растение", "растения", "растений"), entries,
                     russianForm(entries, "запись", "записи", "записей"));
}

}  // namespace vesk::i18n
