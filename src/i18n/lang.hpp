#pragma once
// The interface language: a text with two meaningful values, "en" and "ru".
// Anything that is not exactly "en" speaks Russian.

#include <string>
#include <string_view>

namespace vesk::i18n {

class Lang {
 public:
  Lang() = default;
  explicit Lang(std::string value) : value_(std::move(value)) {}

  const std::string& str() const { return value_; }
  bool IsEnglish() const { return value_ == "en"; }
  // "en" gives "ru"; anything else gives "en".
  Lang Toggle() const { return Lang(IsEnglish() ? "ru" : "en"); }

  friend bool operator==(const Lang& a, const Lang& b) { return a.value_ == b.value_; }

 private:
  std::string value_ = "ru";
};

inline const Lang EN{"en"};
inline const Lang RU{"ru"};

// Trims surrounding spaces and lower-cases: "en" gives "en", everything else "ru".
Lang Parse(std::string_view text);

}  // namespace vesk::i18n
