#pragma once
// The user's preferences as the program uses them, and the value rules shared
// with the dashboard.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "model/config.hpp"
#include "model/language.hpp"
#include "model/location.hpp"
#include "model/order.hpp"
#include "model/week.hpp"

namespace vesk::db {

// notify_command when the file has none: the desktop's notification tool.
std::vector<std::string> DefaultNotifyCommand();

struct AppSettings {
  model::Language Language = model::Language::Russian;
  bool AutoBackup = false;
  bool TransparentMode = false;
  bool FastBoot = false;
  int DefaultIntervalDays = 7;
  model::ModelConfig Model;
  model::Location WeatherCity;
  int WeatherRefreshMinutes = 10;
  std::string WeatherPrecipAppliedDay;
  // Base addresses of a self-hosted weather service; empty means the public hosts.
  std::string WeatherGeocodingURL;
  std::string WeatherForecastURL;
  // notify_command: the program -notify runs and its first arguments; the
  // title and the body are appended. Checked only by -notify.
  std::vector<std::string> NotifyCommand = DefaultNotifyCommand();
  // A notify_command that is not an array of texts, as TOML, kept so that a
  // rewrite of the file loses nothing; only -notify refuses it.
  std::string NotifyCommandInvalid;
  // The calendar's first weekday; the file names it only when it is Monday.
  model::WeekStart WeekStart = model::WeekStart::Sunday;
  // The order of the plant cards; the file names it only when it is not "added".
  model::PlantOrder PlantOrder = model::PlantOrder::Added;
};

model::Location defaultWeatherCity();
AppSettings defaultAppSettings();

int NormalizeDefaultIntervalDays(int n);
int NormalizeWeatherRefreshMinutes(int n);
int ClampWeatherRefreshMinutes(int n);
double NormalizeFallbackTempC(double t);
bool parseBoolSetting(std::string_view text);

// A read of the settings file always yields settings to run with: a file that
// cannot be read or parsed (or a missing one that cannot be created) gives the
// defaults, and the warning says why.
struct [[nodiscard]] SettingsRead {
  AppSettings values;
  Error warning;
};

}  // namespace vesk::db
