#pragma once
// The dashboard's state: the data every room shares, and the rooms' own
// state composed beside it.
//
// Model is a plain value changed only by Update on the runtime's loop.
// Update works on its own copy and routes each message to the room that owns
// it; a room's handlers change the model in place and return the command to
// run (none when empty). Each room's header (plants.hpp, calendar.hpp,
// carelog.hpp, settings.hpp, about.hpp, splash.hpp, dialogs.hpp, earlier.hpp,
// journal.hpp, help.hpp, mouse.hpp, upkeep.hpp) shows its whole interface;
// change.hpp and undo.hpp are the write path the rooms share; layout.hpp and
// view.hpp draw the frame around them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "i18n/catalog.hpp"
#include "model/config.hpp"
#include "model/language.hpp"
#include "model/location.hpp"
#include "model/order.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"
#include "model/week.hpp"
#include "tui/about.hpp"
#include "tui/calendar.hpp"
#include "tui/carelog.hpp"
#include "tui/dialogs.hpp"
#include "tui/help.hpp"
#include "tui/messages.hpp"
#include "tui/plants.hpp"
#include "tui/services.hpp"
#include "tui/settings.hpp"
#include "tui/splash.hpp"
#include "tui/undo.hpp"
#include "weather/conditions.hpp"
#include "weather/location.hpp"

namespace vesk::tui {

enum class Tab : int { Plants = 0, Calendar = 1, CareLog = 2, Settings = 3, About = 4 };
inline constexpr int kTabCount = 5;

struct Model {
  Services services;

  std::vector<model::Plant> plants;
  std::vector<model::CareLogEntry> careLog;    // the newest entries of all plants
  std::vector<model::CareLogEntry> detailLog;  // the focused plant's newest entries
  // The entry read the garden before the loop (PreloadGarden): Init reads it no more.
  bool gardenPreloaded = false;
  // The store's data version as of the garden in memory: another vesk's
  // commit changes it (noticeOtherWriters).
  int64_t dataVersion = -1;
  model::Time lookedForWriters;  // when noticeOtherWriters last looked

  Tab tab = Tab::Plants;
  int mainWidth = 0;
  int width = 0;  // terminal size; 0 until the first report
  int height = 0;
  std::string status;  // the one-line feedback under the content
  Error err;           // replaces the whole screen until the user quits

  // The settings as the dashboard uses them.
  model::Language lang = model::Language::Russian;
  bool autoBackup = false;
  bool transparent = false;
  bool fastBoot = false;
  int defaultIntervalDays = 0;
  model::ModelConfig modelCfg;
  model::WeekStart weekStart = model::WeekStart::Sunday;    // the calendar's first column
  model::PlantOrder plantOrder = model::PlantOrder::Added;  // the cards' order
  // Why the settings file does not read: the dashboard runs on the defaults
  // (and this run's unsaved changes), and says so under the content, until
  // the file reads again.
  Error settingsProblem;

  // The weather: the city, the latest answer, the refresh loop.
  model::Location weatherCity;
  // The last successful answer; none before it and after a failed refresh,
  // when the engine falls back to the configured temperature.
  std::optional<weather::Conditions> liveWeather;
  bool weatherLoading = false;
  int weatherRefreshMinutes = 0;
  int weatherRefreshSeq = 1;
  std::string weatherAppliedDayKey;

  // The rooms.
  PlantsGrid grid;
  CalendarView calendar;
  CareLogView careLogView;
  SettingsView settings;
  Dialog dialog;
  Splash splash;
  AboutView about;
  HelpView help;     // the key help, over whatever is shown
  UndoHistory undo;  // this run's changes, for "u"

  // The clock as of the message being handled: Update stamps it, so every
  // handler and render of one message sees the same instant.
  model::Time now;

  // The engine's live temperature: the current answer's, if there is one.
  std::optional<double> liveTempC() const {
    return liveWeather ? std::optional<double>(liveWeather->TemperatureC) : std::nullopt;
  }
  i18n::Catalog catalog() const { return i18n::Catalog(lang); }
  // The configuration of every engine call of the dashboard.
  model::ModelConfig effectiveModelCfg() const;
  // Never filled in: the defaults stand in for it.
  bool modelCfgUnset() const;
  // "ru" or "en", for the weather service.
  std::string cityLanguageCode() const;
  Overlay overlay() const { return overlayOf(dialog); }
  bool dialogOpen() const { return !std::holds_alternative<NoDialog>(dialog); }
  bool splashDone() const { return splash.done(); }
};

// The initial state: settings read from the store, calendar on the clock's
// today, layout for 80 x 24 until the terminal reports its size. The theme is
// the entry's to set up (setUpTheme).
Model New(Services services, bool transparent);
// The same from settings the entry has read already, so start-up reads the file once.
Model New(Services services, bool transparent, const db::AppSettings& settings);

// The terminal's colour profile detected and the model's transparent mode
// applied to the process-wide styles.
void setUpTheme(const Model& m);

// The runtime's contract (found by argument-dependent lookup).
Cmd Init(const Model& m);
std::pair<Model, Cmd> Update(Model m, Msg msg);
std::string View(const Model& m);

// The garden and the care log read now, on the calling thread, from the
// connection start-up has open: posted to the program before it runs, they
// reach the first frame instead of one frame later.
std::vector<Msg> PreloadGarden(Model& m);

}  // namespace vesk::tui
