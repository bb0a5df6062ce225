#pragma once
// The dashboard's state, its messages and its commands.
//
// Model is a plain value changed only by Update on the runtime's loop.
// Update works on its own copy, so the handlers below change *this and return
// the command to run (none when empty). Commands copy what they need (the
// store pointer, the service, a city, a query) and touch no state; their one
// message carries the result back.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db/store.hpp"
#include "i18n/catalog.hpp"
#include "i18n/lang.hpp"
#include "model/config.hpp"
#include "base/error.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"
#include "term/input.hpp"
#include "term/program.hpp"
#include "weather/location.hpp"
#include "weather/service.hpp"

namespace vesk::tui {

enum class Tab : int { Plants = 0, Calendar = 1, CareLog = 2, Settings = 3, About = 4 };
inline constexpr int kTabCount = 5;

enum class Overlay : int { None = 0, AddPlant = 1, EditPlant = 2, DeleteConfirm = 3, BackupConfirm = 4 };

enum class SplashPhase : int { Reveal = 0, Hold = 1, Fade = 2, Done = 3 };

// Which calendar pane takes the keys.
enum class CalFocus : int { Grid = 0, Tasks = 1 };

// The add/edit form's fields.
struct PlantForm {
  int focus = 0;  // 0 name, 1 location, 2 interval, 3 outdoor
  std::string name;
  std::string location;
  std::string interval;
  bool outdoor = false;

  void appendRune(char32_t rune);
  void backspace();

  friend bool operator==(const PlantForm&, const PlantForm&) = default;
};

// One particle of the start-up fog.
struct splashParticle {
  double x = 0;
  double y = 0;
  double speed = 0;
  double driftY = 0;
  char32_t ch = U' ';
};

// A clickable span of the footer, in columns from the footer's first text cell.
struct FooterRegion {
  int X0 = 0;
  int X1 = 0;
  std::string Key;

  friend bool operator==(const FooterRegion&, const FooterRegion&) = default;
};

// A laid-out footer: exactly one line of the asked width, and where its
// clickable hints are.
struct FooterLine {
  std::string line;
  std::vector<FooterRegion> regions;
};

// ---- messages ----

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
  weather::Location loc;
  weather::Conditions cond;
  Error err;
};
struct weatherCityLocalizedMsg {
  weather::Location loc;
  Error err;
};
struct citySearchLoadedMsg {
  std::string query;
  std::vector<weather::Location> items;
  Error err;
};
struct weatherRefreshTickMsg {
  int seq = 0;
};
struct dayProgressTickMsg {};
struct splashRevealTickMsg {};
struct splashHoldDoneMsg {};
struct splashFadeTickMsg {};
struct splashFogTickMsg {};
struct aboutFogTickMsg {};

using Msg = std::variant<term::KeyMsg, term::MouseMsg, term::WindowSizeMsg, term::PasteMsg,
                         plantsLoadedMsg, careLogLoadedMsg, plantCareLogMsg, weatherLoadedMsg,
                         weatherCityLocalizedMsg, citySearchLoadedMsg, weatherRefreshTickMsg,
                         dayProgressTickMsg, splashRevealTickMsg, splashHoldDoneMsg,
                         splashFadeTickMsg, splashFogTickMsg, aboutFogTickMsg>;
using Cmd = term::Cmd<Msg>;

// ---- timings ----

inline constexpr std::chrono::seconds kDayProgressPeriod{60};
inline constexpr std::chrono::milliseconds kWeatherDeadline{9000};
inline constexpr std::chrono::milliseconds kCitySearchDeadline{8000};
inline constexpr std::chrono::milliseconds kSplashStepPeriod{40};
inline constexpr std::chrono::seconds kSplashHold{1};
inline constexpr std::chrono::nanoseconds kFogPeriod{33'333'333};
inline constexpr int kCareLogLimit = 50;
inline constexpr int kDetailLogLimit = 10;
inline constexpr int kCitySearchCount = 8;
inline constexpr int kLocalizeSearchCount = 10;

// ---- the state ----

struct Model {
  db::Store* store = nullptr;
  std::shared_ptr<const weather::Service> weather;

  std::vector<model::Plant> plants;
  std::vector<model::CareLogEntry> careLog;
  std::vector<model::CareLogEntry> detailLog;

  int cursorRow = 0;
  int cursorCol = 0;
  int viewportCol = 0;
  int visCols = 0;
  int visRows = 0;
  int mainWidth = 0;

  Tab tab = Tab::Plants;
  int cursor = 0;  // settings row

  i18n::Lang lang;
  bool autoBackup = false;
  bool transparent = false;
  bool fastBoot = false;
  int defaultIntervalDays = 0;
  model::ModelConfig modelCfg;

  weather::Location weatherCity;
  weather::Conditions weatherNow;
  bool weatherReady = false;
  bool weatherLoading = false;
  int weatherRefreshMinutes = 0;
  int weatherRefreshSeq = 1;
  std::string weatherAppliedDayKey;

  std::string cityInput;
  bool citySelecting = false;
  std::vector<weather::Location> cityCandidates;
  int cityCursor = 0;

  int confirmBtn = 0;
  Overlay overlay = Overlay::None;
  PlantForm plantForm;

  int calYear = 0;
  int calMonth = 0;
  int calSelectedDay = 0;
  CalFocus calFocus = CalFocus::Grid;
  int taskCursor = 0;

  int careLogOffset = 0;

  int width = 0;
  int height = 0;

  std::string status;
  Error err;

  SplashPhase splashPhase = SplashPhase::Done;
  double splashRevealProg = 0;
  double splashFadeProg = 0;
  std::vector<splashParticle> splashFog;
  double aboutFogTime = 0;

  // Where "now" comes from; empty means the system clock. Tests pin it.
  std::function<model::Time()> clock;

  // ---- state and selection (model.cpp) ----
  model::Time now() const;
  i18n::Catalog catalog() const { return i18n::Catalog(lang); }
  // The configuration of every engine call of the dashboard.
  model::ModelConfig effectiveModelCfg() const;
  // "ru" or "en", for the weather service.
  std::string cityLanguageCode() const;
  int flatIndex() const;
  const model::Plant* selectedPlant() const;
  model::Plant* selectedPlant();
  bool splashDone() const { return splashPhase == SplashPhase::Done; }

  // ---- layout metrics (layout.cpp), in cells from the top left ----
  int termWidth() const;
  int termHeight() const;
  int headerTextWidth() const;
  int contentBodyHeight() const;
  int sectionBoxWidth() const;
  int innerTextWidth() const;
  int plantGridWidth() const;
  int frameContentX() const { return 4; }
  int frameHeaderY() const { return 1; }
  int contentStartY() const { return 2; }
  int footerY() const;
  int plantsGridY() const { return 3; }
  void recalcLayout();
  std::string renderSection(std::string_view content) const;
  std::vector<i18n::FooterHint> currentFooterHints() const;

  // ---- the frame (view.cpp) ----
  std::string renderMainApp() const;
  std::string renderBaseApp() const;
  std::string renderHeaderBlock() const;
  std::string renderNavLine() const;
  std::vector<std::string> tabLabels() const;
  std::string tabName(Tab t) const;
  std::string renderContent() const;
  std::string surfaceNormalize(std::string_view body) const;
  std::string renderStatusLine(std::string_view text) const;
  FooterLine renderFooter() const;

  // ---- key dispatch (update.cpp) ----
  Cmd handleKey(const term::KeyMsg& key);
  Cmd handlePaste(const term::PasteMsg& paste);
  Cmd closeOverlayCancelled();
  Cmd switchTab(Tab next);

  // ---- plants tab (plants.cpp) ----
  int totalColumns() const;
  int clampCursorRow(int col, int row) const;
  void clampCursor();
  void scrollToFocused();
  Cmd handlePlantsKey(const term::KeyMsg& key);
  std::string renderPlantsTab() const;
  Cmd reloadPlantCareLog() const;

  // ---- calendar tab (calendar.cpp) ----
  int calendarEventCount() const;
  Cmd handleCalendarKey(const term::KeyMsg& key);
  std::string renderCalendarTab() const;

  // ---- care log tab (carelog.cpp) ----
  int careLogBodyLines() const;
  int careLogVisibleLines() const;
  void clampCareLogOffset();
  Cmd handleCareLogKey(const term::KeyMsg& key);
  std::string renderCareLogTab() const;

  // ---- settings tab (settings.cpp) ----
  Cmd handleSettingsKey(const term::KeyMsg& key);
  std::string renderSettingsTab() const;
  std::string weatherHeaderText() const;

  // ---- overlays (overlay.cpp) ----
  void cancelOverlay();
  Cmd handleOverlayKey(const term::KeyMsg& key);
  std::string renderOverlay() const;

  // ---- mouse (mouse.cpp) ----
  Cmd handleMouse(const term::MouseMsg& mouse);

  // ---- splash and about (splash.cpp, about.cpp) ----
  void initSplashFog();
  void updateSplashFog();
  void dismissSplash();
  std::string renderSplashScreen() const;
  Cmd aboutTabCmd() const;
  std::string renderAboutScreen() const;

  // ---- weather and daily upkeep (upkeep.cpp) ----
  Error applyElapsedDegradation(const model::Time& now);
  Cmd applyWeatherPrecipitation();
  Cmd restartWeatherRefreshLoop();
  Cmd onWeatherRefreshTick(const weatherRefreshTickMsg& msg);
  void onWeatherCityLocalized(const weatherCityLocalizedMsg& msg);
};

// The initial state: settings read from the store, the theme set up, the
// layout computed for 80 x 24 until the terminal reports its size.
Model New(db::Store* store, std::shared_ptr<const weather::Service> service, bool transparent);

// The runtime's contract (found by argument-dependent lookup).
Cmd Init(const Model& m);
std::pair<Model, Cmd> Update(Model m, const Msg& msg);
std::string View(const Model& m);

// ---- commands (commands.cpp) ----
Cmd loadPlants(db::Store* store);
Cmd loadCareLog(db::Store* store);
Cmd loadPlantCareLog(db::Store* store, int64_t plantID);
Cmd fetchCurrentWeather(std::shared_ptr<const weather::Service> service, weather::Location city);
Cmd searchCities(std::shared_ptr<const weather::Service> service, std::string query,
                 std::string languageCode);
Cmd localizeWeatherCity(std::shared_ptr<const weather::Service> service, weather::Location city,
                        std::string languageCode);
Cmd dayProgressTick();
Cmd weatherRefreshTick(int seq, int minutes);
Cmd splashRevealTick();
Cmd splashHoldTick();
Cmd splashFadeTick();
Cmd splashFogTick();
Cmd aboutFogTick();

// The screen with a dialog centred over it (overlay.cpp).
std::string overlayCenter(std::string_view base, std::string_view dialog, int w, int h);

// ---- the footer (layout.cpp) ----
std::string footerHintGroup(std::string_view key, std::string_view label);
FooterLine footerHintLayout(const std::vector<i18n::FooterHint>& hints, int width);
std::string footerLineStyled(std::string_view line, int width);
// The key a click on a hint stands for; empty when the hint is not clickable.
std::string footerHintClickKey(std::string_view hintKey);

// Text from outside the program (plant names, care-log messages, city names,
// the settings file) with every control character shown as U+FFFD, so it
// cannot drive the terminal. Use it on every such text before drawing.
std::string safeText(std::string_view s);

// Whether the splash animation exists in this build; without it the
// dashboard starts as if fast boot were on.
bool splashAvailable();

}  // namespace vesk::tui
