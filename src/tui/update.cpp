// Init, and Update routing each message to the room that owns it.
#include "base/overloaded.hpp"
#include "tui/about.hpp"
#include "tui/carelog.hpp"
#include "tui/commands.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/mouse.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/splash.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {

// Only collects the first commands and leaves the model as it is. The ticks started here keep
// going because their handlers in Update ask for the next one.
Cmd Init(const Model& m) {
  const Services& s = m.services;
  std::vector<Cmd> cmds;
  // A preloaded garden already has its messages from PreloadGarden, so reading it here would do
  // the work twice.
  if (s.store != nullptr && !m.gardenPreloaded) {
    cmds.push_back(loadPlants(s.store));
    cmds.push_back(loadCareLog(s.store));
  }
  cmds.push_back(dayProgressTick());
  if (s.store != nullptr) cmds.push_back(storeWatchTick());
  if (!m.weatherCity.Name.empty()) {
    cmds.push_back(fetchCurrentWeather(s.weather, m.weatherCity));
    // Carries the current sequence number: once restartWeatherRefreshLoop raises it, say from 0 to
    // 1, a tick still carrying 0 ends its loop.
    cmds.push_back(weatherRefreshTick(m.weatherRefreshSeq, m.weatherRefreshMinutes));
    cmds.push_back(localizeWeatherCity(s.weather, m.weatherCity, m.cityLanguageCode()));
  }
  if (!m.splashDone()) {
    cmds.push_back(splashRevealTick());
    cmds.push_back(splashFogTick());
  }
  return Cmd::Batch(std::move(cmds));
}

// Hands the rows back as the same messages the load commands produce, so they go through Update's
// handlers. It has to run before Init, which reads gardenPreloaded.
std::vector<Msg> PreloadGarden(Model& m) {
  if (m.services.store == nullptr) return {};
  m.gardenPreloaded = true;
  std::vector<Msg> loaded;
  // Marked before the read, so a commit made during it is seen by the first look.
  if (Result<int64_t> version = m.services.store->DataVersion()) m.dataVersion = *version;
  Result<std::vector<model::Plant>> plants = m.services.store->ListPlants();
  if (plants) {
    loaded.emplace_back(plantsLoadedMsg{std::move(*plants), {}});
  } else {
    // A failed read travels as a message too; gardenPreloaded stays set, so Init does not try
    // again.
    loaded.emplace_back(plantsLoadedMsg{{}, std::move(plants).error()});
  }
  loaded.push_back(loadCareLog(m.services.store).Call());
  return loaded;
}

// Works on its own copy of the model: handlers change m in place, and the caller gets it back with
// the command to run next.
std::pair<Model, Cmd> Update(Model m, Msg msg) {
  // The one clock read of a message; handlers and View take it from here.
  m.now = m.services.now();
  Cmd cmd = std::visit(
      overloaded{
          [&](const term::WindowSizeMsg& size) -> Cmd {
            onWindowSize(m, size);
            return {};
          },
          // What the user acts on is first brought up to other writers' changes.
          [&](const term::KeyMsg& key) -> Cmd {
            // A statement of its own, because the order in which Batch's arguments are evaluated
            // is not fixed and the key must meet the reloaded rows.
            Cmd caughtUp = noticeOtherWritersBeforeInput(m);
            return Cmd::Batch(std::move(caughtUp), handleKey(m, key));
          },
          [&](const term::MouseMsg& mouse) -> Cmd {
            // As for keys: the look may replace the plants, so it comes before the click is
            // matched to one.
            Cmd caughtUp = noticeOtherWritersBeforeInput(m);
            return Cmd::Batch(std::move(caughtUp), handleMouse(m, mouse));
          },
          [&](const term::PasteMsg& paste) -> Cmd { return handlePaste(m, paste); },
          [&](plantsLoadedMsg& loaded) -> Cmd { return onPlantsLoaded(m, std::move(loaded)); },
          [&](const careLogLoadedMsg& loaded) -> Cmd {
            onCareLogLoaded(m, loaded);
            return {};
          },
          [&](const plantCareLogMsg& loaded) -> Cmd {
            onPlantCareLogLoaded(m, loaded);
            return {};
          },
          [&](const weatherLoadedMsg& loaded) -> Cmd { return onWeatherLoaded(m, loaded); },
          [&](const weatherCityLocalizedMsg& loaded) -> Cmd {
            onWeatherCityLocalized(m, loaded);
            return {};
          },
          [&](const citySearchLoadedMsg& loaded) -> Cmd {
            onCitySearchLoaded(m, loaded);
            return {};
          },
          [&](const weatherRefreshTickMsg& tick) -> Cmd { return onWeatherRefreshTick(m, tick); },
          [&](const dayProgressTickMsg&) -> Cmd { return onDayProgressTick(m); },
          [&](const storeWatchTickMsg&) -> Cmd { return onStoreWatchTick(m); },
          [&](const splashRevealTickMsg&) -> Cmd { return onSplashRevealTick(m); },
          [&](const splashHoldDoneMsg&) -> Cmd { return onSplashHoldDone(m); },
          [&](const splashFadeTickMsg&) -> Cmd { return onSplashFadeTick(m); },
          [&](const splashFogTickMsg&) -> Cmd { return onSplashFogTick(m); },
          [&](const aboutFogTickMsg&) -> Cmd { return onAboutFogTick(m); },
      },
      msg);
  // Names inside a braced return are not moved by themselves; without std::move the whole model
  // would be copied.
  return {std::move(m), std::move(cmd)};
}

}  // namespace vesk::tui
