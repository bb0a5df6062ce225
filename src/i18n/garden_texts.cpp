// The texts of the calendar feed and of the import.
#include <fmt/format.h>

#include <cmath>

#include "i18n/catalog.hpp"

namespace vesk::i18n {
namespace {

// The Russian noun form for a count: one, few (2-4) or many.
std::string_view russianForm(int n, std::string_view one, std::string_view few,
                             std::string_view many) {
  int tens = n % 100, units = n % 10;
  if (units == 1 && tens != 11) return one;
  if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return few;
  return many;
}

}  // namespace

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

std::string Catalog::CLIImported(int plants, int entries) const {
  if (IsEnglish()) {
    return fmt::format("Imported {} {} and {} care-log {}", plants,
                       plants == 1 ? "plant" : "plants", entries,
                       entries == 1 ? "entry" : "entries");
  }
  return fmt::format("Импортировано: {} {} и {} {} журнала ухода", plants,
                     russianForm(plants, "растение", "растения", "растений"), entries,
                     russianForm(entries, "запись", "записи", "записей"));
}

}  // namespace vesk::i18n
