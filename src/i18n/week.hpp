#pragma once
// The settings tab's texts for the week's first day.

#include <string>

#include "i18n/catalog.hpp"
#include "model/week.hpp"

namespace vesk::i18n {

std::string SettingsOptionWeekStart(const Catalog& cat);
std::string SettingsWeekStartValue(const Catalog& cat, model::WeekStart start);
std::string SettingsDescWeekStart(const Catalog& cat);
std::string SettingsWeekStartChanged(const Catalog& cat, model::WeekStart start);

}  // namespace vesk::i18n
