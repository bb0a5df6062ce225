/*
 * Keeps the application settings in a TOML file beside the database. Text is decoded into a
 * settingsFile record and then turned into AppSettings with its values brought into range; writing
 * takes the same path backwards. The setters all end in changeSettingsIf, which rereads the file
 * under settingsMu, applies one change and replaces the file. Loads and changes also record the
 * file's stamp and any read problem, from which SettingsChangedElsewhere and SettingsProblem
 * answer. The last part moves settings from an older database table into the file and then drops
 * the table.
 */
#include "db/settings.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "db/settings_toml.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "model/config.hpp"
#include "model/text.hpp"

namespace vesk::db {

namespace {

// The file's integers are 64-bit; out-of-range values must still fail the range
// rules rather than wrap into them.
int saturate(int64_t n) {
  // A plain cast could turn nonsense into a valid value: 4294967326 would wrap to 30, a legal
  // refresh interval. Here it becomes INT_MAX, which the range rule then replaces with 10.
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

model::Location defaultWeatherCity() {
  model::Location city;
  city.Name = "Moscow";
  city.Admin1 = "Moscow";
  city.Country = "Russia";
  city.Latitude = 55.7558;
  city.Longitude = 37.6173;
  city.Timezone = "Europe/Moscow";
  return city;
}

// The starting point for reading a file or the old table, so whatever those do not supply keeps
// its value from here. Fields not assigned keep the initial values of AppSettings.
AppSettings defaultAppSettings() {
  AppSettings s;
  s.Language = model::Language::Russian;
  s.Model = model::DefaultConfig();
  s.WeatherCity = defaultWeatherCity();
  return s;
}

// fileFromSettings compares against this list to decide whether the command is written at all, so
// changing it also changes what existing users' files receive.
std::vector<std::string> DefaultNotifyCommand() { return {"notify-send", "--app-name=vesk"}; }

// A value out of range falls back to the default, not to the nearest limit: 0 and 400 both give 7.
int NormalizeDefaultIntervalDays(int n) { return n >= 1 && n <= 365 ? n : 7; }

int NormalizeWeatherRefreshMinutes(int n) { return n >= 1 && n <= 1440 ? n : 10; }

// Used when a value is being set, where the nearest limit is closer to the request than the
// default: 2000 gives 1440 here, but 10 from NormalizeWeatherRefreshMinutes.
int ClampWeatherRefreshMinutes(int n) {
  if (n < 1) return 1;
  if (n > 1440) return 1440;
  return n;
}

// Both limits are allowed: 1 and 40 stay, while 0.5 and 41 give 22.
double NormalizeFallbackTempC(double t) { return t < 1 || t > 40 ? 22 : t; }

// Accepts the four words in any ASCII case with space around them, so " Yes " is true. Everything
// else, an empty text included, is false.
bool parseBoolSetting(std::string_view text) {
  std::string v(model::TrimSpace(text));
  for (char& c : v) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

// ---------------------------------------------------------------- record mapping

model::ModelConfig modelConfigFromFile(const settingsFile& file) {
  // Values from the file are laid over the defaults, and the merged result is normalised at the
  // end, so the rules see a complete configuration.
  model::ModelConfig cfg = model::DefaultConfig();
  const modelSettingsFile& m = file.Model;
  // 0 means "not given" here; NaN is not 0 and is left to the normalisation.
  auto take = [](double v, double& into) {
    // As a result a 0 in the file cannot be told from a missing key: a light rain limit of 0 gives
    // the default limit.
    if (v != 0) into = v;
  };
  // The model section wins over the top-level key, and the default applies when both are 0. With 0
  // in the model section and 18 at the top level, the result is 18.
  if (m.FallbackTempC != 0) {
    cfg.FallbackTempC = m.FallbackTempC;
  } else if (file.FallbackTempC != 0) {
    cfg.FallbackTempC = file.FallbackTempC;
  }
  take(m.WaterSoonPercent, cfg.WaterSoonPercent);
  take(m.PostponeBoostPercent, cfg.PostponeBoostPercent);
  if (m.PostponeSuggestAfter != 0) cfg.PostponeSuggestAfter = saturate(m.PostponeSuggestAfter);
  take(m.Season.Winter, cfg.Season.Winter);
  take(m.Season.Spring, cfg.Season.Spring);
  take(m.Season.Summer, cfg.Season.Summer);
  take(m.Season.Autumn, cfg.Season.Autumn);
  take(m.Rain.LightMM, cfg.Rain.LightMM);
  take(m.Rain.HeavyMM, cfg.Rain.HeavyMM);
  take(m.Rain.BaseShiftHours, cfg.Rain.BaseShiftHours);
  take(m.Temp.CoolThresholdC, cfg.Temp.CoolThresholdC);
  take(m.Temp.CoolFactor, cfg.Temp.CoolFactor);
  take(m.Temp.HotThresholdC, cfg.Temp.HotThresholdC);
  take(m.Temp.HotSlope, cfg.Temp.HotSlope);
  return model::NormalizeModelConfig(cfg);
}

modelSettingsFile modelSettingsFromConfig(const model::ModelConfig& cfg) {
  // Normalised before it is written too, so the file receives the values the program would use
  // after reading it back.
  model::ModelConfig n = model::NormalizeModelConfig(cfg);
  modelSettingsFile m;
  m.FallbackTempC = n.FallbackTempC;
  m.WaterSoonPercent = n.WaterSoonPercent;
  m.PostponeBoostPercent = n.PostponeBoostPercent;
  m.PostponeSuggestAfter = n.PostponeSuggestAfter;
  m.Season = n.Season;
  m.Rain = n.Rain;
  m.Temp = n.Temp;
  return m;
}

AppSettings settingsFromFile(const settingsFile& f) {
  AppSettings s = defaultAppSettings();
  s.Language = model::ParseLanguage(f.Language);
  s.AutoBackup = f.AutoBackup;
  s.TransparentMode = f.TransparentMode;
  s.FastBoot = f.FastBoot;
  // saturate has to come first, as the range rule takes an int and would otherwise see a wrapped
  // number.
  s.DefaultIntervalDays = NormalizeDefaultIntervalDays(saturate(f.DefaultIntervalDays));
  s.Model = modelConfigFromFile(f);
  s.WeatherRefreshMinutes = NormalizeWeatherRefreshMinutes(saturate(f.WeatherRefreshMinutes));
  s.WeatherPrecipAppliedDay = std::string(model::TrimSpace(f.WeatherPrecipAppliedDay));

  model::Location city;
  city.Name = std::string(model::TrimSpace(f.WeatherCity.Name));
  city.Admin1 = std::string(model::TrimSpace(f.WeatherCity.Admin1));
  city.Country = std::string(model::TrimSpace(f.WeatherCity.Country));
  city.Latitude = f.WeatherCity.Latitude;
  city.Longitude = f.WeatherCity.Longitude;
  city.Timezone = std::string(model::TrimSpace(f.WeatherCity.Timezone));
  // The city is taken whole or not at all. Without a name its coordinates and time zone are
  // ignored as well, so the default city's name never appears with another place's position.
  if (!city.Name.empty()) s.WeatherCity = city;

  s.WeatherGeocodingURL = std::string(model::TrimSpace(f.WeatherAPI.GeocodingURL));
  s.WeatherForecastURL = std::string(model::TrimSpace(f.WeatherAPI.ForecastURL));
  if (f.NotifyCommand) s.NotifyCommand = *f.NotifyCommand;
  // Carried along although it cannot be used, so that fileFromSettings can put it back when some
  // other setting is saved.
  s.NotifyCommandInvalid = f.NotifyCommandInvalid;
  s.WeekStart = model::ParseWeekStart(f.WeekStart);
  s.PlantOrder = model::ParsePlantOrder(f.PlantOrder);
  return s;
}

settingsFile fileFromSettings(const AppSettings& s) {
  settingsFile f;
  f.Language = std::string(model::LanguageCode(s.Language));
  f.AutoBackup = s.AutoBackup;
  f.TransparentMode = s.TransparentMode;
  f.FastBoot = s.FastBoot;
  f.DefaultIntervalDays = NormalizeDefaultIntervalDays(s.DefaultIntervalDays);
  // The temperature is written in the model section; a 0 here reads back as not given, so the two
  // places cannot disagree.
  f.FallbackTempC = 0;
  f.WeatherRefreshMinutes = NormalizeWeatherRefreshMinutes(s.WeatherRefreshMinutes);
  f.WeatherPrecipAppliedDay = std::string(model::TrimSpace(s.WeatherPrecipAppliedDay));
  f.Model = modelSettingsFromConfig(s.Model);
  f.WeatherCity = s.WeatherCity;
  f.WeatherAPI.GeocodingURL = std::string(model::TrimSpace(s.WeatherGeocodingURL));
  f.WeatherAPI.ForecastURL = std::string(model::TrimSpace(s.WeatherForecastURL));
  // A file that never named a command stays as it was.
  if (!s.NotifyCommandInvalid.empty()) {
    // An unusable command takes precedence over s.NotifyCommand, so changing the language, say,
    // does not wipe out what the user typed.
    f.NotifyCommandInvalid = s.NotifyCommandInvalid;
  } else if (s.NotifyCommand != DefaultNotifyCommand()) {
    f.NotifyCommand = s.NotifyCommand;
  }
  if (s.WeekStart != model::WeekStart::Sunday)
    f.WeekStart = std::string(model::WeekStartName(s.WeekStart));
  if (s.PlantOrder != model::PlantOrder::Added)
    f.PlantOrder = std::string(model::PlantOrderName(s.PlantOrder));
  return f;
}

// ---------------------------------------------------------------- the file

Error writeSettingsFileAt(const std::string& path, const AppSettings& settings) {
  return writeSettingsFileAt(path, fileFromSettings(settings));
}

// Replaces the whole file without looking at its present content. The folder is made first because
// the replacement needs somewhere to be written.
Error writeSettingsFileAt(const std::string& path, const settingsFile& file) {
  std::string text = renderSettingsFile(file);
  if (Error e = files::makeDirectories(files::directoryOf(path))) return e;
  return files::replaceFile(path, text, 0644);
}

// The values returned can be used in every case; the warning tells whether they came from the
// file. A missing file is created with the defaults, and the warning is then the result of that
// write. A file that cannot be read or decoded is left untouched and the defaults are returned
// with the reason.
SettingsRead loadSettingsFileAt(const std::string& path) {
  Result<std::string> text = files::readWholeFile(path);
  if (!text) {
    if (text.error().code() == Error::Code::NotFound) {
      AppSettings defaults = defaultAppSettings();
      return {defaults, writeSettingsFileAt(path, defaults)};
    }
    return {defaultAppSettings(), text.error()};
  }
  Result<settingsFile> parsed = decodeSettingsTOML(*text, path);
  if (!parsed) return {defaultAppSettings(), parsed.error()};
  return {settingsFromFile(*parsed), {}};
}

// The file lies in the database's own folder: /a/b/data.db gives /a/b/settings.toml. With neither
// a database path nor a default one, it is a bare name in the working directory.
std::string Store::settingsFilePath() const {
  if (!dbPath_.empty()) return files::joinPath(files::directoryOf(dbPath_), "settings.toml");
  Result<std::string> fallback = DefaultDBPath();
  if (!fallback) return "settings.toml";
  return files::joinPath(files::directoryOf(*fallback), "settings.toml");
}

std::string Store::SettingsFilePath() const { return settingsFilePath(); }

// The caller must hold settingsMu, which is not recursive, so this cannot take it itself.
SettingsRead Store::loadSettingsLocked() {
  const std::string path = settingsFilePath();
  // Stamped before the read: a change that lands after it shows as one.
  std::optional<files::FileStamp> stamp = files::stampOf(path);
  SettingsRead read = loadSettingsFileAt(path);
  // A missing file is written with the defaults by the read.
  if (!stamp) stamp = files::stampOf(path);
  knownSettings_ = stamp;
  settingsChangedElsewhere_ = false;
  // A clean read stores an empty error here and so clears a problem reported earlier.
  settingsProblem_ = read.warning;
  return read;
}

Error Store::SettingsProblem() {
  std::lock_guard<std::mutex> lock(settingsMu);
  return settingsProblem_;
}

// Comparing stamps is not enough, because our own write moves knownSettings_ past an edit made
// just before it. changeSettingsIf notes such an edit in the flag, and the answer stays true until
// the next load.
bool Store::SettingsChangedElsewhere() {
  std::lock_guard<std::mutex> lock(settingsMu);
  return settingsChangedElsewhere_ || files::stampOf(settingsFilePath()) != knownSettings_;
}

// Takes no lock and leaves knownSettings_ alone, unlike the setters.
Error Store::writeSettingsFile(const AppSettings& settings) {
  return writeSettingsFileAt(settingsFilePath(), settings);
}

template <class Change>
Error Store::changeSettings(Change&& change) {
  return changeSettings(std::forward<Change>(change), [](settingsFile&) {});
}

// change edits the interpreted settings, while changeFile edits the record made from them just
// before it is rendered.
template <class Change, class FileChange>
Error Store::changeSettings(Change&& change, FileChange&& changeFile) {
  return changeSettingsIf([](const AppSettings&) { return true; }, std::forward<Change>(change),
                          std::forward<FileChange>(changeFile));
}

SettingsRead Store::LoadSettings() {
  std::lock_guard<std::mutex> lock(settingsMu);
  return loadSettingsLocked();
}

Result<bool> Store::GetAutoBackup() {
  std::lock_guard<std::mutex> lock(settingsMu);
  SettingsRead loaded = loadSettingsLocked();
  // An error is returned instead of the default, so a caller does not mistake a fallback value for
  // the user's choice.
  if (loaded.warning) return loaded.warning;
  return loaded.values.AutoBackup;
}

Error Store::SetLanguage(model::Language language) {
  return changeSettings([&](AppSettings& s) { s.Language = language; });
}

// Returns success both when the change was written and when the condition turned it down. The
// callbacks run with settingsMu held, so they must not call a Store method that locks it.
template <class Condition, class Change, class FileChange>
Error Store::changeSettingsIf(Condition&& condition, Change&& change, FileChange&& changeFile) {
  std::lock_guard<std::mutex> lock(settingsMu);
  const std::string path = settingsFilePath();
  if (Error e = files::makeDirectories(files::directoryOf(path))) return e;
  // The change is made to the file as it is under the lock, never to a copy
  // read earlier: another vesk's change to any other key stays. A file that
  // does not read is the user's to mend, with every value they set in it:
  // it is never replaced, and the change is refused with the reason.
  std::optional<Error> problem;  // set once the file has been read
  Result<files::FileUpdate> update = files::updateFile(
      path, [&](const Result<std::string>& text) -> Result<std::optional<std::string>> {
        AppSettings settings = defaultAppSettings();
        if (text) {
          Result<settingsFile> decoded = decodeSettingsTOML(*text, path);
          problem = decoded.error();
          if (!decoded) return decoded.error();
          settings = settingsFromFile(*decoded);
        } else {
          // A missing file is no problem: the change is applied to the defaults and the file is
          // created. Any other read error ends the update.
          problem = text.error().code() == Error::Code::NotFound ? Error{} : text.error();
          if (*problem) return text.error();
        }
        // An empty optional tells updateFile to write nothing.
        if (!condition(settings)) return std::optional<std::string>();
        change(settings);
        settingsFile file = fileFromSettings(settings);
        // This must follow fileFromSettings, which builds the record anew and would discard an
        // earlier edit.
        changeFile(file);
        return std::optional<std::string>(renderSettingsFile(file));
      });
  // If the callback never ran, problem is unset and the last known state of the file stands.
  if (problem) settingsProblem_ = *problem;
  // The separate code lets callers tell a file that needs mending from a write that failed.
  if (problem && *problem) return Error::New(problem->message(), Error::Code::Unreadable);
  if (!update) return update.error();
  // The file was not as we last saw it, so someone else wrote in between. This has to be noted
  // before the next line replaces the stamp it is judged by.
  if (update->before != knownSettings_) settingsChangedElsewhere_ = true;
  knownSettings_ = update->after;
  return {};
}

// Stores the text exactly as given. Through the settings alone, fileFromSettings would write the
// code of the parsed language in its place.
Error Store::SetLanguage(std::string_view language) {
  return changeSettings([&](AppSettings& s) { s.Language = model::ParseLanguage(language); },
                        [&](settingsFile& f) { f.Language = std::string(language); });
}

Error Store::SetAutoBackup(bool on) {
  return changeSettings([&](AppSettings& s) { s.AutoBackup = on; });
}

Error Store::SetTransparentMode(bool on) {
  return changeSettings([&](AppSettings& s) { s.TransparentMode = on; });
}

Error Store::SetFastBoot(bool on) {
  return changeSettings([&](AppSettings& s) { s.FastBoot = on; });
}

Error Store::SetWeekStart(model::WeekStart start) {
  return changeSettings([&](AppSettings& s) { s.WeekStart = start; });
}

Error Store::SetPlantOrder(model::PlantOrder order) {
  return changeSettings([&](AppSettings& s) { s.PlantOrder = order; });
}

// Both values go into one write, so the file never pairs the new city with the day recorded for
// the old one.
Error Store::SetWeatherCity(const model::Location& city, std::string_view precipAppliedDay) {
  return changeSettings([&](AppSettings& s) {
    s.WeatherCity = city;
    s.WeatherPrecipAppliedDay = std::string(model::TrimSpace(precipAppliedDay));
  });
}

Error Store::RenameWeatherCity(const model::Location& from, const model::Location& to,
                               std::string_view precipAppliedDay) {
  // The city is compared with the one in the file at this moment; if another has been chosen
  // meanwhile, nothing is written and the newer choice stays.
  return changeSettingsIf([&](const AppSettings& s) { return s.WeatherCity.Matches(from); },
                          [&](AppSettings& s) {
                            s.WeatherCity = to;
                            s.WeatherPrecipAppliedDay =
                                std::string(model::TrimSpace(precipAppliedDay));
                          },
                          [](settingsFile&) {});
}

Error Store::SetWeatherRefreshMinutes(int minutes) {
  return changeSettings(
      [&](AppSettings& s) { s.WeatherRefreshMinutes = ClampWeatherRefreshMinutes(minutes); });
}

Error Store::SetWeatherPrecipAppliedDay(std::string_view day) {
  return changeSettings(
      [&](AppSettings& s) { s.WeatherPrecipAppliedDay = std::string(model::TrimSpace(day)); });
}

Error Store::SetDefaultIntervalDays(int days) {
  return changeSettings(
      [&](AppSettings& s) { s.DefaultIntervalDays = NormalizeDefaultIntervalDays(days); });
}

// The value is checked first, so 50 becomes 22, and then the whole model is normalised with it in
// place.
Error Store::SetFallbackTempC(double celsius) {
  return changeSettings([&](AppSettings& s) {
    s.Model.FallbackTempC = NormalizeFallbackTempC(celsius);
    s.Model = model::NormalizeModelConfig(s.Model);
  });
}

// ---------------------------------------------------------------- legacy table

namespace {

// The JSON object an older version stored for the chosen city. Keys it does
// not know are ignored; a key of the wrong type rejects the whole value.
bool parseLegacyCity(const std::string& text, model::Location& out) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !(j.is_object() || j.is_null())) return false;
  // A JSON null is accepted but fills in nothing, so the caller finds an empty name and keeps the
  // default city.
  if (j.is_null()) return true;
  auto readText = [&](const char* key, std::string& into) {
    auto it = j.find(key);
    // A missing or null key leaves the field as it was and still counts as success.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    into = it->get<std::string>();
    return true;
  };
  auto readNumber = [&](const char* key, double& into) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_number()) return false;
    into = it->get<double>();
    return true;
  };
  // Reading stops at the first key of a wrong type, with the earlier fields already filled, so out
  // is of use only when this returns true.
  return readText("name", out.Name) && readText("admin1", out.Admin1) &&
         readText("country", out.Country) && readNumber("latitude", out.Latitude) &&
         readNumber("longitude", out.Longitude) && readText("timezone", out.Timezone);
}

// A decimal integer with an optional sign and nothing around it.
bool parseLegacyInteger(std::string_view text, int64_t& out) {
  // from_chars takes a minus sign but not a plus, so one plus is removed first: "+5" gives 5 and
  // "++5" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text has to be used up, so "10m" fails, as does a number too large for 64 bits.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Unknown keys are skipped, and a city or interval that does not parse keeps its default, so a bad
// value costs only itself.
Result<AppSettings> Store::readLegacySettingsTable() {
  AppSettings s = defaultAppSettings();
  Error err = db_->Query("SELECT key, value FROM settings", {}, [&](const Row& row) {
    // A NULL reads as an empty text: one odd row must not stop the program from opening.
    std::string key = row.IsNull(0) ? std::string() : row.Text(0);
    std::string value = row.IsNull(1) ? std::string() : row.Text(1);
    if (key == "language") {
      s.Language = model::ParseLanguage(value);
    } else if (key == "auto_backup") {
      s.AutoBackup = parseBoolSetting(value);
    } else if (key == "transparent_mode") {
      s.TransparentMode = parseBoolSetting(value);
    } else if (key == "fast_boot") {
      s.FastBoot = parseBoolSetting(value);
    } else if (key == "weather_city") {
      if (!model::TrimSpace(value).empty()) {
        model::Location city;
        bool ok = false;
        // An exception is treated like any other unusable city instead of escaping through the
        // query's callback.
        try {
          ok = parseLegacyCity(value, city);
        } catch (const std::exception&) {
          ok = false;
        }
        if (ok && !model::TrimSpace(city.Name).empty()) s.WeatherCity = city;
      }
    } else if (key == "weather_refresh_minutes") {
      int64_t minutes = 0;
      if (parseLegacyInteger(value, minutes)) {
        s.WeatherRefreshMinutes = NormalizeWeatherRefreshMinutes(saturate(minutes));
      }
    } else if (key == "weather_precip_applied_day") {
      s.WeatherPrecipAppliedDay = std::string(model::TrimSpace(value));
    }
    return Error{};
  });
  if (err) return err;
  return s;
}

// An existing settings file wins, and the table is then dropped unread. Only when the file is
// missing are the table's values carried over.
Error Store::migrateLegacySettings() {
  std::string path = settingsFilePath();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // Unknown state: keep the table for a later start rather than drop it unread.
    if (errno != ENOENT) return {};
    Result<AppSettings> legacy = readLegacySettingsTable();
    if (!legacy) return legacy.error();
    // Written before the table is dropped: a run killed in between finds the file at the next
    // start and only has the drop left to do.
    if (Error e = writeSettingsFile(*legacy)) return e;
  }
  return db_->Exec("DROP TABLE IF EXISTS settings").error();
}

// Import writes the three garden settings at once: a failure leaves the file
// as it was, never with only some of them changed.
Error Store::SetGardenSettings(const GardenSettings& garden) {
  return changeSettings([&](AppSettings& s) {
    s.DefaultIntervalDays = NormalizeDefaultIntervalDays(garden.DefaultIntervalDays);
    s.Model.FallbackTempC = NormalizeFallbackTempC(garden.FallbackTempC);
    s.Model = model::NormalizeModelConfig(s.Model);
    // The recorded day belongs to the old city. The comparison must come before the assignment
    // below, after which the two cities would be the same and the day would stay.
    if (!s.WeatherCity.Matches(garden.WeatherCity)) s.WeatherPrecipAppliedDay.clear();
    s.WeatherCity = garden.WeatherCity;
  });
}

}  // namespace vesk::db
