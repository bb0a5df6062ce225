/*
 * Matches a language code exactly after trimming and lower-casing, so " EN " gives English but
 * "english" gives Russian.
 */
#include "model/language.hpp"

#include <cctype>
#include <string>

namespace vesk::model {

Language ParseLanguage(std::string_view text) {
  // Takes unsigned char because std::isspace is undefined for negative values.
  auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "en" ? Language::English : Language::Russian;
}

}  // namespace vesk::model
