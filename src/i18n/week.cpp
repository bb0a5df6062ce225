/*
 * Words the week-start setting in English, or in Russian for any other catalogue language; the
 * change message reuses the value's text, so both name the day alike.
 */
#include "i18n/week.hpp"

namespace vesk::i18n {

std::string SettingsOptionWeekStart(const Catalog& cat) {
  return cat.IsEnglish() ? "Week starts on" : "Начало недели";
}

// Any start other than Monday reads as Sunday.
std::string SettingsWeekStartValue(const Catalog& cat, model::WeekStart start) {
  const bool monday = start == model::WeekStart::Monday;
  if (cat.IsEnglish()) return monday ? "Monday" : "Sunday";
  return monday ? "понедельник" : "воскресенье";
}

std::string SettingsDescWeekStart(const Catalog& cat) {
  return cat.IsEnglish() ? "The first column of the calendar's month: Sunday or Monday."
                         : "Первый столбец месяца в календаре: воскресенье или понедельник.";
}

// The parentheses matter: + binds tighter than ?:, so without them the English message would lose
// its day. Monday gives "Week starts on Monday".
std::string SettingsWeekStartChanged(const Catalog& cat, model::WeekStart start) {
  return (cat.IsEnglish() ? "Week starts on " : "Начало недели: ") +
         SettingsWeekStartValue(cat, start);
}

}  // namespace vesk::i18n
