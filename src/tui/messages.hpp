#pragma once
// The dashboard's messages and the command type. Every room's handler takes
// one of these; background commands report back with exactly one.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/error.hpp"
#include "model/plant.hpp"
#include "term/input.hpp"
#include "term/program.hpp"
#include "weather/conditions.hpp"
#include "weather/location.hpp"

namespace vesk::tui {

struct plantsLoadedMsg {
  std::vector<model::Plant> plants;
  Error err;
};
struct careLogLoadedMsg {
  std::vector<model::CareLogEntry> entries;
  Error err;
};
struct plantCareLogMsg {
  int64_t plantID = 0;
  std::vector<model::CareLogEntry> entries;
  Error err;
};
struct weatherLoadedMsg {
  model::Location loc;
  weather::Conditions cond;
  Error err;
};
struct weatherCityLocalizedMsg {
  model::Location loc;
  Error err;
};
struct citySearchLoadedMsg {
  std::string query;
  std::vector<model::Location> items;
  Error err;
};
struct weatherRefreshTickMsg {
  int seq = 0;
};
struct dayProgressTickMsg {};
// A look for other writers' changes while no key is pressed.
struct storeWatchTickMsg {};
struct splashRevealTickMsg {};
struct splashHoldDoneMsg {};
struct splashFadeTickMsg {};
struct splashFogTickMsg {};
struct aboutFogTickMsg {};

using Msg = std::variant<term::KeyMsg, term::MouseMsg, term::WindowSizeMsg, term::PasteMsg,
                         plantsLoadedMsg, careLogLoadedMsg, plantCareLogMsg, weatherLoadedMsg,
                         weatherCityLocalizedMsg, citySearchLoadedMsg, weatherRefreshTickMsg,
                         dayProgressTickMsg, storeWatchTickMsg, splashRevealTickMsg,
                         splashHoldDoneMsg, splashFadeTickMsg, splashFogTickMsg, aboutFogTickMsg>;
using Cmd = term::Cmd<Msg>;

}  // namespace vesk::tui
