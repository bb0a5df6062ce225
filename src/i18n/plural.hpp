#pragma once
// The form a noun takes after a number, by each language's rule. Every
// message of the catalogue that puts a count before a noun picks it here.

#include <string_view>

namespace vesk::i18n {

// Negative counts take the form of their size ("-1 day", "-21 день").
constexpr unsigned pluralSize(int n) {
  return n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
}

// English: "1 day", "0 days", "2 days".
constexpr std::string_view englishForm(int n, std::string_view one, std::string_view other) {
  return pluralSize(n) == 1 ? one : other;
}

// Russian: one for 1, 21, 101 (not 11, 111); few for 2–4, 22–24 (not
// 12–14); many for the rest, 0 and 5–20 among them.
constexpr std::string_view russianForm(int n, std::string_view one, std::string_view few,
                                       std::string_view many) {
  const unsigned size = pluralSize(n);
  const unsigned units = size % 10, tens = size % 100;
  if (units == 1 && tens != 11) return one;
  if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return few;
  return many;
}

}  // namespace vesk::i18n
