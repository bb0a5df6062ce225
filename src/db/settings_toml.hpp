#pragma once
// The settings file on disk: the record it holds, our writer (its layout is
// fixed byte for byte, so no general TOML writer will do) and the toml++
// reading.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/settings.hpp"
#include "files/files.hpp"
#include "model/config.hpp"
#include "model/location.hpp"

namespace vesk::db {

// [model]; integers are kept 64-bit as read so that range rules see the real value.
struct modelSettingsFile {
  double FallbackTempC = 0;
  double WaterSoonPercent = 0;
  double PostponeBoostPercent = 0;
  int64_t PostponeSuggestAfter = 0;
  model::SeasonCoeffs Season;
  model::RainCoeffs Rain;
  model::TempCoeffs Temp;
};

// [weather_api]: base addresses of a self-hosted weather service.
struct weatherAPISettingsFile {
  std::string GeocodingURL;
  std::string ForecastURL;
};

// The whole file in field order. Absent keys read as zero values.
struct settingsFile {
  std::string Language;
  bool AutoBackup = false;
  bool TransparentMode = false;
  bool FastBoot = false;
  int64_t DefaultIntervalDays = 0;
  double FallbackTempC = 0;  // older top-level place; written as 0, read as a fallback
  int64_t WeatherRefreshMinutes = 0;
  std::string WeatherPrecipAppliedDay;
  modelSettingsFile Model;
  model::Location WeatherCity;
  weatherAPISettingsFile WeatherAPI;
  // Absent unless the file has one; written only when it is not the default.
  std::optional<std::vector<std::string>> NotifyCommand;
  // A notify_command of another kind, as TOML text, written back as it was.
  std::string NotifyCommandInvalid;
  // "monday", or empty for the default Sunday (then the key is not written).
  std::string WeekStart;
  // A card order's name, or empty for the default (then the key is not written).
  std::string PlantOrder;
};

// The comment block at the top of every written file, without line breaks around it.
extern const std::string_view settingsTOMLHeader;

// The body only (keys and tables), ending with a line feed.
std::string encodeSettingsTOML(const settingsFile& file);
// Header, one empty line, body: exactly what goes to disk.
std::string renderSettingsFile(const settingsFile& file);

// Parses a whole file. sourceName only labels the error messages.
Result<settingsFile> decodeSettingsTOML(std::string_view text, std::string_view sourceName);

// From the file to the program's record, every value normalised.
AppSettings settingsFromFile(const settingsFile& file);
// From the program's record to the file, normalised the same way.
settingsFile fileFromSettings(const AppSettings& settings);
// [model] with 0 standing for "absent"; the older top-level fallback_temp_c is second choice.
model::ModelConfig modelConfigFromFile(const settingsFile& file);
modelSettingsFile modelSettingsFromConfig(const model::ModelConfig& cfg);

// The settings file at path: read and normalised, created with defaults when
// missing. On any error the settings are the default record.
SettingsRead loadSettingsFileAt(const std::string& path);
// Normalises and writes the whole file, creating its directory.
Error writeSettingsFileAt(const std::string& path, const AppSettings& settings);
// The same for a file already made from the record.
Error writeSettingsFileAt(const std::string& path, const settingsFile& file);

// Value forms of the writer, exposed for tests.
std::string formatTOMLFloat(double value);
std::string formatTOMLString(std::string_view text);

}  // namespace vesk::db
