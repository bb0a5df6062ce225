// The About screen's text.

#include <algorithm>
#include <array>

#include "base/utf8.hpp"
#include "i18n/catalog.hpp"

namespace vesk::i18n {
namespace {

// Builds the text of the About screen in the catalog's language. AboutInfoLines sets the order:
// the version line, the name, the tagline, the bullets on how watering is calculated, then the
// contact lines, with empty strings as blank rows. The contact lines are aligned by characters,
// not bytes, because a Cyrillic letter takes two bytes in UTF-8 and byte lengths would give the
// Russian labels the wrong padding.
int characters(std::string_view text) { return static_cast<int>(utf8::CountRunes(text)); }

}  // namespace

// With width 9, "Автор:" (6 characters) gets 3 spaces of padding and then the separating space. A
// label wider than width gets the separator alone; the check on pad also keeps a negative number
// from becoming a huge size_t.
std::string aboutAlignLabelValue(std::string_view label, std::string_view value, int width) {
  std::string out(label);
  int pad = width - characters(label);
  if (pad > 0) out.append(static_cast<size_t>(pad), ' ');
  out += ' ';
  out += value;
  return out;
}

std::string Catalog::SplashPlantStatusBoard() const {
  return pick("Plant Status Board", "Панель статуса растений");
}

std::string Catalog::AboutTagline() const {
  return pick("Tracks your plants and reminds you when to water them.",
              "Следит за вашими растениями и подсказывает, когда их поливать.");
}

std::string Catalog::AboutDynamicHeader() const {
  return pick("Dynamic calculation (outdoor plants):",
              "Динамический расчет (для открытого грунта):");
}

// The inner spaces of the three bullets line their colons up.
std::string Catalog::AboutSeasonBullet() const {
  return pick("• Seasonality:  more watering in summer, less in winter (dormancy)",
              "• Сезонность:  летом — полив чаще, зимой — реже (анабиоз)");
}

std::string Catalog::AboutTemperatureBullet() const {
  return pick("• Temperature: heat speeds drying, cool weather slows it",
              "• Температура: жара ускоряет высыхание, прохлада замедляет");
}

std::string Catalog::AboutRainBullet() const {
  return pick("• Rain:        1–10 mm — watering later, >10 mm — already watered",
              "• Осадки:      1–10 мм — полив позже, >10 мм — уже полито");
}

std::vector<std::string> Catalog::aboutContactLines() const {
  // Labels and values are paired by index, so both arrays must keep the same order.
  const std::array<std::string, 3> labels{pick("Author:", "Автор:"), pick("Contact:", "Контакты:"),
                                          "GitHub:"};
  const std::array<std::string_view, 3> values{IsEnglish() ? AboutAuthorEN : AboutAuthorRU,
                                               AboutContact, AboutRepository};
  // The widest label sets the column: 8 for "Contact:", 9 for "Контакты:".
  int width = 0;
  for (const auto& label : labels) width = std::max(width, characters(label));
  std::vector<std::string> lines;
  for (size_t i = 0; i < labels.size(); ++i)
    lines.push_back(aboutAlignLabelValue(labels[i], values[i], width));
  return lines;
}

std::vector<std::string> Catalog::AboutInfoLines() const {
  std::vector<std::string> lines{
      std::string(AboutVersionLine),
      SplashPlantStatusBoard(),
      "",
      AboutTagline(),
      "",
      AboutDynamicHeader(),
      AboutSeasonBullet(),
      AboutTemperatureBullet(),
      AboutRainBullet(),
      "",
  };
  // The returned vector lives until the loop ends, so its strings can be moved out.
  for (auto& line : aboutContactLines()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace vesk::i18n
