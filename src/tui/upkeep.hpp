#pragma once
// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the day's rain, the weather refresh loop, the city's
// name in the interface language.

#include "base/error.hpp"
#include "model/time.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// Every plant brought to `now`; only worthwhile changes are stored.
Error applyElapsedDegradation(Model& m, const model::Time& now);
Cmd applyWeatherPrecipitation(Model& m);
// A new loop generation: ticks of the old loop end it.
Cmd restartWeatherRefreshLoop(Model& m);

Cmd onWeatherLoaded(Model& m, const weatherLoadedMsg& msg);
Cmd onWeatherRefreshTick(Model& m, const weatherRefreshTickMsg& msg);
void onWeatherCityLocalized(Model& m, const weatherCityLocalizedMsg& msg);
Cmd onDayProgressTick(Model& m);

}  // namespace vesk::tui
