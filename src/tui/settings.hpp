#pragma once
// The settings tab: every setting as a row, the city search, and the weather
// line of the header.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "model/location.hpp"
#include "term/input.hpp"
#include "term/style.hpp"
#include "tui/keytable.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct SettingsView {
  int cursor = 0;  // selected row
  std::string cityInput;
  bool citySelecting = false;  // the city search is active
  std::vector<model::Location> cityCandidates;
  int cityCursor = 0;
};

inline constexpr int kSettingsRows = 9;

// The rows by cursor position.
enum class SettingsRow : int {
  Language = 0,
  City = 1,
  WeatherRefresh = 2,
  DefaultInterval = 3,
  FallbackTemp = 4,
  AutoBackup = 5,
  Transparent = 6,
  FastBoot = 7,
  WeekStart = 8,
};

Cmd handleSettingsKey(Model& m, const term::KeyMsg& key);
// The tab's keys, and those of its city search while it has the focus.
KeyTable settingsKeys();
KeyTable citySearchKeys();
// The row cursor moved by step, wrapping round the rows.
void moveSettingsCursor(Model& m, int step);

// The city row shows the weather city's name again (after a change made
// elsewhere, or at start).
void showWeatherCityName(Model& m);
// Typed or pasted text onto the city input (controls dropped), then a search.
Cmd appendCityInput(Model& m, std::u32string_view runes);
// Search results, unless the user has typed on since the query was sent.
void onCitySearchLoaded(Model& m, const citySearchLoadedMsg& msg);

std::string renderSettingsTab(const Model& m);
term::Style settingsRowStyle(bool selected);
std::string renderSettingsDescriptionRow(const Model& m);
// "  label: path", the path cut to fit width unless the label leaves it
// almost no room.
std::string renderSettingsInfoPathRow(std::string_view label, std::string_view path, int width);

std::string weatherHeaderText(const Model& m);

}  // namespace vesk::tui
