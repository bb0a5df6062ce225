#pragma once
// The interface language. Files and the legacy settings row keep it as text;
// that text is read and written only there, everything else uses the enum.

#include <cstdint>
#include <string_view>

namespace vesk::model {

enum class Language : std::uint8_t { Russian, English };

// Surrounding spaces and case ignored: "en" is English, anything else Russian.
Language ParseLanguage(std::string_view text);

// "en" or "ru".
inline std::string_view LanguageCode(Language lang) {
  return lang == Language::English ? "en" : "ru";
}

// The other one, for the settings toggle.
inline Language OtherLanguage(Language lang) {
  return lang == Language::English ? Language::Russian : Language::English;
}

}  // namespace vesk::model
