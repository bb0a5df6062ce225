#pragma once
// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the day's rain, the weather refresh loop, the city's
// name in the interface language.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "model/engine.hpp"
#include "model/location.hpp"
#include "model/time.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// One plant brought to `at` by its elapsed loss; true when the change is
// worth a write. The one step every path that brings a plant to date takes.
bool bringToDate(const model::ModelConfig& cfg, model::Plant& p, const model::Time& at,
                 std::optional<double> liveTempC, model::DayMemo& days);

// Every plant of a list just read brought to `now`; only worthwhile changes
// are stored, and only onto rows still as they were read.
Error applyElapsedDegradation(Model& m, const model::Time& now);
// The day's tick: the garden as stored brought to m.now and the worthwhile
// changes written, in one transaction; memory takes the result.
Error bringGardenToDate(Model& m);

// Yesterday's rain (or today's, when yesterday's is unknown) applied to the
// outdoor plants once per day key: plants and their "weather" entries are
// stored together or not at all.
Cmd applyWeatherPrecipitation(Model& m);
// "date|name|lat,lon": one calendar day at one city. The date is read in the
// city's zone when the system knows it, else in the local zone.
std::string weatherDayKey(const model::Location& city, const model::Time& now);
// A new loop generation: ticks of the old loop end it.
Cmd restartWeatherRefreshLoop(Model& m);

// A city chosen in the settings becomes the weather city: stored, the rain
// day key cleared so its rain can apply today, and its conditions fetched.
// The refresh loop is not restarted: a running one fetches it from its next tick.
Cmd chooseWeatherCity(Model& m, const model::Location& city);

// Memory takes the store again, now: the plants (the focus staying on the
// same plant), the care log, and the change mark the next look compares with.
Cmd reloadGarden(Model& m);
// Whether a setter's error is the settings file not reading. Then the model
// says why under the content, and the change stays for this run only (the
// file is the user's to mend, and is never replaced).
bool settingsFileUnread(Model& m, const Error& setterError);

// Whether another vesk has written the database or the settings file since
// memory last took them; if so, memory takes them again and the status says
// so. Asked by the watch tick, and before a key or click unless the last look
// is more recent than kInputLookGap (the look costs system calls, a key
// repeat comes every few tens of milliseconds, and every action reads what it
// changes in its own transaction anyway).
Cmd noticeOtherWriters(Model& m);
Cmd noticeOtherWritersBeforeInput(Model& m);
inline constexpr std::chrono::milliseconds kInputLookGap{250};
// The watch tick's period: another vesk's change shows within it.
inline constexpr std::chrono::seconds kStoreWatchPeriod{1};
Cmd storeWatchTick();
Cmd onStoreWatchTick(Model& m);

Cmd onWeatherLoaded(Model& m, const weatherLoadedMsg& msg);
Cmd onWeatherRefreshTick(Model& m, const weatherRefreshTickMsg& msg);
void onWeatherCityLocalized(Model& m, const weatherCityLocalizedMsg& msg);
Cmd onDayProgressTick(Model& m);

}  // namespace vesk::tui
