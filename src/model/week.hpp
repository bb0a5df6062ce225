#pragma once
// The first day of a calendar week: Sunday (the default) or Monday.

#include <cstdint>
#include <string_view>

namespace vesk::model {

enum class WeekStart : std::uint8_t { Sunday, Monday };

// "monday" (any case, surrounding blanks ignored) is Monday; anything else Sunday.
inline WeekStart ParseWeekStart(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.size() != 6) return WeekStart::Sunday;
  constexpr std::string_view kMonday = "monday";
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kMonday[i]) return WeekStart::Sunday;
  }
  return WeekStart::Monday;
}

inline std::string_view WeekStartName(WeekStart w) {
  return w == WeekStart::Monday ? "monday" : "sunday";
}

// The column (0..6) of a weekday given Sunday = 0 … Saturday = 6.
inline int WeekColumn(int weekday, WeekStart w) {
  return w == WeekStart::Monday ? (weekday + 6) % 7 : weekday;
}

}  // namespace vesk::model
