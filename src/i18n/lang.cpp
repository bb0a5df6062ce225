/*
 * Turns free text into one of the two interface languages, ignoring case and surrounding
 * whitespace.
 */
#include "i18n/lang.hpp"

#include <cctype>

namespace vesk::i18n {

Lang Parse(std::string_view text) {
  // Taking unsigned char matters: std::isspace is undefined for negative char values.
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "en" ? Lang("en") : Lang("ru");
}

}  // namespace vesk::i18n
