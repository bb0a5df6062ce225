#pragma once
// The settings tab: every setting as a row, the city search, and the weather
// line of the header.

#include <string>
#include <vector>

#include "model/location.hpp"
#include "term/input.hpp"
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

inline constexpr int kSettingsRows = 8;

Cmd handleSettingsKey(Model& m, const term::KeyMsg& key);
// The row cursor moved by step, wrapping round the rows.
void moveSettingsCursor(Model& m, int step);
std::string renderSettingsTab(const Model& m);
std::string weatherHeaderText(const Model& m);

// Search results, unless the user has typed on since the query was sent.
void onCitySearchLoaded(Model& m, const citySearchLoadedMsg& msg);

}  // namespace vesk::tui
