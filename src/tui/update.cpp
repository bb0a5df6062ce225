// Init, Update and the top-level key dispatch.
#include <type_traits>

#include "model/text.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

namespace {

constexpr double kRevealStep = 0.02666666666666667;
constexpr double kFadeStep = 0.05714285714285714;
constexpr double kAboutFogStep = 0.03;

template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

}  // namespace

Cmd Init(const Model& m) {
  std::vector<Cmd> cmds;
  if (m.store != nullptr) {
    cmds.push_back(loadPlants(m.store));
    cmds.push_back(loadCareLog(m.store));
  }
  cmds.push_back(dayProgressTick());
  if (!m.weatherCity.Name.empty()) {
    cmds.push_back(fetchCurrentWeather(m.weather, m.weatherCity));
    cmds.push_back(weatherRefreshTick(m.weatherRefreshSeq, m.weatherRefreshMinutes));
    cmds.push_back(localizeWeatherCity(m.weather, m.weatherCity, m.cityLanguageCode()));
  }
  if (!m.splashDone()) {
    cmds.push_back(splashRevealTick());
    cmds.push_back(splashFogTick());
  }
  return Cmd::Batch(std::move(cmds));
}

std::pair<Model, Cmd> Update(Model m, const Msg& msg) {
  Cmd cmd = std::visit(
      overloaded{
          [&](const term::WindowSizeMsg& size) -> Cmd {
            m.width = size.width;
            m.height = size.height;
            m.recalcLayout();
            m.scrollToFocused();
            m.clampCareLogOffset();
            if (!m.splashDone()) m.initSplashFog();
            return {};
          },
          [&](const term::KeyMsg& key) -> Cmd { return m.handleKey(key); },
          [&](const term::MouseMsg& mouse) -> Cmd { return m.handleMouse(mouse); },
          [&](const term::PasteMsg& paste) -> Cmd { return m.handlePaste(paste); },
          [&](const plantsLoadedMsg& loaded) -> Cmd {
            if (loaded.err) {
              m.err = loaded.err;
              return {};
            }
            m.plants = loaded.plants;
            if (Error e = m.applyElapsedDegradation(m.now())) {
              m.err = e;
              return {};
            }
            m.recalcLayout();
            m.scrollToFocused();
            Cmd rain = m.applyWeatherPrecipitation();
            return Cmd::Batch(m.reloadPlantCareLog(), std::move(rain));
          },
          [&](const careLogLoadedMsg& loaded) -> Cmd {
            if (loaded.err) {
              m.err = loaded.err;
              return {};
            }
            m.careLog = loaded.entries;
            m.clampCareLogOffset();
            return {};
          },
          [&](const plantCareLogMsg& loaded) -> Cmd {
            // Not compared with the focus: the next cursor move asks again.
            if (loaded.err) {
              m.err = loaded.err;
              return {};
            }
            m.detailLog = loaded.entries;
            return {};
          },
          [&](const weatherLoadedMsg& loaded) -> Cmd {
            m.weatherLoading = false;
            if (loaded.err) {
              // The old conditions stay for reference, but the engine falls
              // back to the configured temperature.
              m.weatherReady = false;
              m.status = m.catalog().WeatherLoadFailed();
              return {};
            }
            m.weatherNow = loaded.cond;
            m.weatherReady = true;
            return m.applyWeatherPrecipitation();
          },
          [&](const weatherCityLocalizedMsg& loaded) -> Cmd {
            m.onWeatherCityLocalized(loaded);
            return {};
          },
          [&](const citySearchLoadedMsg& loaded) -> Cmd {
            // An answer to an older input: the user has typed on since.
            if (model::TrimSpace(loaded.query) != model::TrimSpace(m.cityInput)) return {};
            if (loaded.err) {
              m.status = m.catalog().SettingsCitySearchFailed();
              m.cityCandidates.clear();
              m.cityCursor = 0;
              return {};
            }
            m.cityCandidates = loaded.items;
            if (m.cityCursor >= static_cast<int>(m.cityCandidates.size())) m.cityCursor = 0;
            return {};
          },
          [&](const weatherRefreshTickMsg& tick) -> Cmd { return m.onWeatherRefreshTick(tick); },
          [&](const dayProgressTickMsg&) -> Cmd {
            if (Error e = m.applyElapsedDegradation(m.now())) {
              m.err = e;
              return dayProgressTick();
            }
            Cmd rain = m.applyWeatherPrecipitation();
            return Cmd::Batch(dayProgressTick(), std::move(rain));
          },
          [&](const splashRevealTickMsg&) -> Cmd {
            if (m.splashPhase != SplashPhase::Reveal) return {};
            m.splashRevealProg += kRevealStep;
            if (m.splashRevealProg < 1) return splashRevealTick();
            m.splashRevealProg = 1;
            m.splashPhase = SplashPhase::Hold;
            return splashHoldTick();
          },
          [&](const splashHoldDoneMsg&) -> Cmd {
            if (m.splashPhase != SplashPhase::Hold) return {};
            m.splashPhase = SplashPhase::Fade;
            m.splashFadeProg = 0;
            return splashFadeTick();
          },
          [&](const splashFadeTickMsg&) -> Cmd {
            if (m.splashPhase != SplashPhase::Fade) return {};
            m.splashFadeProg += kFadeStep;
            if (m.splashFadeProg < 1) return splashFadeTick();
            m.dismissSplash();
            return {};
          },
          [&](const splashFogTickMsg&) -> Cmd {
            if (m.splashDone()) return {};
            if (m.splashFog.empty()) m.initSplashFog();
            m.updateSplashFog();
            return splashFogTick();
          },
          [&](const aboutFogTickMsg&) -> Cmd {
            if (m.tab != Tab::About || !m.splashDone()) return {};
            m.aboutFogTime += kAboutFogStep;
            return aboutFogTick();
          },
      },
      msg);
  return {std::move(m), std::move(cmd)};
}

Cmd Model::handleKey(const term::KeyMsg& key) {
  const std::string name = key.String();

  if (!splashDone()) {
    if (name == "enter") {
      dismissSplash();
      return {};
    }
    if (name == "q" || name == "ctrl+c") return Cmd::Quit();
    return {};
  }

  // A dialog takes every key but "q", which cancels it; so ctrl+c does not
  // quit from inside a dialog.
  if (overlay != Overlay::None) {
    if (name == "q") return closeOverlayCancelled();
    return handleOverlayKey(key);
  }

  if (name == "1") {
    tab = Tab::Plants;
    return {};
  }
  if (name == "2") {
    tab = Tab::Calendar;
    calFocus = CalFocus::Grid;
    taskCursor = 0;
    return {};
  }
  if (name == "3") {
    tab = Tab::CareLog;
    clampCareLogOffset();
    return {};
  }
  if (name == "4") {
    tab = Tab::Settings;
    return {};
  }
  if (name == "5") {
    tab = Tab::About;
    return aboutTabCmd();
  }
  if (name == "q" || name == "ctrl+c") return Cmd::Quit();
  if (name == "tab") return switchTab(static_cast<Tab>((static_cast<int>(tab) + 1) % kTabCount));
  if (name == "shift+tab") {
    return switchTab(static_cast<Tab>((static_cast<int>(tab) + kTabCount - 1) % kTabCount));
  }

  switch (tab) {
    case Tab::Plants: return handlePlantsKey(key);
    case Tab::Calendar: return handleCalendarKey(key);
    case Tab::CareLog: return handleCareLogKey(key);
    case Tab::Settings: return handleSettingsKey(key);
    case Tab::About: return {};
  }
  return {};
}

Cmd Model::switchTab(Tab next) {
  tab = next;
  status.clear();
  if (tab == Tab::CareLog) clampCareLogOffset();
  return aboutTabCmd();
}

Cmd Model::closeOverlayCancelled() {
  i18n::Catalog cat = catalog();
  std::string message;
  switch (overlay) {
    case Overlay::AddPlant: message = cat.StatusAddCancelled(); break;
    case Overlay::EditPlant: message = cat.StatusEditCancelled(); break;
    case Overlay::DeleteConfirm: message = cat.StatusDeleteCancelled(); break;
    case Overlay::BackupConfirm: message = cat.SettingsBackupCancelled(); break;
    case Overlay::None: break;
  }
  cancelOverlay();
  status = std::move(message);
  return {};
}

Cmd Model::handlePaste(const term::PasteMsg& paste) {
  // Pasted text is only ever text: it goes to the one text field that is
  // open and never acts as a shortcut. Line breaks and other controls in it
  // are dropped, since no field here holds more than one line.
  if (!splashDone()) return {};
  term::KeyMsg key;
  key.code = term::Key::Runes;
  for (char32_t r : paste.runes) {
    if (r < 0x20 || r == 0x7f || (r >= 0x80 && r < 0xa0)) continue;
    key.runes.push_back(r);
  }
  if (key.runes.empty()) return {};
  if (overlay == Overlay::AddPlant || overlay == Overlay::EditPlant) return handleOverlayKey(key);
  if (overlay == Overlay::None && tab == Tab::Settings && citySelecting) return handleSettingsKey(key);
  return {};
}

}  // namespace vesk::tui
