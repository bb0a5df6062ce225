/*
 * Turns the settings record into TOML text and back. Writing runs from renderSettingsFile through
 * encodeSettingsTOML, which fills a BodyWriter key by key using the two value formatters. Reading
 * parses the whole text, then TableReader copies known keys over a default record, and the first
 * value of a wrong kind stops the rest through one shared Error. Key names are spelled out in both
 * the encoder and the decoder, so a key changed in one must change in the other or its value is
 * lost on the next rewrite. A bad notify_command is carried along instead of failing the read.
 */
#include "db/settings_toml.hpp"

#include <fmt/format.h>
// toml++'s internal checks are off in a release build, and off here in
// every build: hostile settings files reach one that toml++ 3.3 gets wrong,
// and its parser then goes on to a reading or its own error, as the release
// library does, instead of aborting a debug build.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>

#include "base/utf8.hpp"

namespace vesk::db {

// Every line starts with #, so the parser skips the whole block. The last line has no line break;
// renderSettingsFile adds it.
const std::string_view settingsTOMLHeader =
    "# Vesk settings file\n"
    "# You can edit this file manually while the app is not running.\n"
    "#\n"
    "# language: \"ru\" or \"en\"\n"
    "# auto_backup: true/false\n"
    "# transparent_mode: true/false\n"
    "# fast_boot: true/false\n"
    "# default_interval_days: 1\u2013365 (new plant default watering cycle)\n"
    "# weather_refresh_minutes: 1\u20131440 (minutes between weather API requests)\n"
    "# weather_precip_applied_day: YYYY-MM-DD (optional)\n"
    "#\n"
    "# [model] \u2014 watering model coefficients (optional; defaults match built-in constants)\n"
    "# fallback_temp_c: 1.0\u201340.0 (\u00b0C when live weather is unavailable)\n"
    "# water_soon_percent / postpone_boost_percent / postpone_suggest_after\n"
    "# [model.season] winter/spring/summer/autumn\n"
    "# [model.rain] light_mm / heavy_mm / base_shift_hours\n"
    "# [model.temp] cool_threshold_c / cool_factor / hot_threshold_c / hot_slope\n"
    "#\n"
    "# [weather_city]\n"
    "# name/admin1/country/timezone are strings\n"
    "# latitude/longitude are decimal numbers";

// ---------------------------------------------------------------- writing

std::string formatTOMLFloat(double value) {
  // These leave early because the ".0" step below would turn them into "nan.0" and "inf.0", which
  // TOML does not accept.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Fixed notation without a precision is the shortest plain form that reads
  // back to the same double; the widest (subnormals) needs about 330 chars.
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string out = ec == std::errc() ? std::string(buf, end) : fmt::format("{}", value);
  // Without a point TOML would read an integer: 22 comes out of to_chars as "22" and leaves here
  // as "22.0".
  if (out.find('.') == std::string::npos) out += ".0";
  // toml++ refuses numbers longer than this, which would make the whole file
  // unreadable; such extreme values keep their exponent instead.
  constexpr size_t kLongestNumberTheReaderTakes = 126;
  if (out.size() > kLongestNumberTheReaderTakes) {
    auto [sciEnd, sciEc] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    // An exponent alone already marks a TOML float, so no ".0" is needed. For example 1e200 has
    // about 200 digits in fixed form and is written as "1e+200".
    if (sciEc == std::errc()) out.assign(buf, sciEnd);
  }
  return out;
}

namespace {

// Tab and line breaks count as control characters here too, so text holding them goes to the
// escaped form.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Tells whether a text must be double-quoted with escapes. A single-quoted TOML string has no
// escapes at all, so a quote mark, a control character or a byte that is not valid UTF-8 rules it
// out. A backslash or a double quote does not.
bool needsBasicString(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\'' || isControl(c)) return true;
    size_t n = utf8::ValidLength(s.substr(i));
    if (n == 0) return true;
    // Steps over the whole character, so its continuation bytes are not tested on their own and
    // mistaken for stray ones.
    i += n;
  }
  return false;
}

}  // namespace

// Prefers single quotes, where backslashes stay as they are: C:\tools becomes 'C:\tools'. A text
// such as it's needs the second form and becomes "it's". An empty text gives ''.
std::string formatTOMLString(std::string_view s) {
  if (!needsBasicString(s)) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    out += s;
    out += '\'';
    return out;
  }
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = utf8::ValidLength(s.substr(i));
    if (n == 0) {
      // A stray byte cannot be written raw into a TOML file; keep its value.
      out += fmt::format("\\u{:04X}", c);
      // Moves one byte only, so a valid character right after the stray byte is still recognised.
      ++i;
      continue;
    }
    // Multi-byte characters are copied raw, which keeps Cyrillic names readable in the file. Only
    // single bytes reach the switch.
    if (n > 1) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (isControl(c)) {
          out += fmt::format("\\u{:04X}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

namespace {

// Builds the body as one string in call order. A TOML key belongs to the last header above it, so
// top-level keys must be written before the first header call, and each table's keys right after
// its own. Keys and header names go out unquoted and must therefore be valid bare or dotted keys.
class BodyWriter {
 public:
  void header(std::string_view name) {
    // Every table follows at least one plain key, so each header gets its empty line.
    out_ += '\n';
    out_ += '[';
    out_ += name;
    out_ += "]\n";
  }
  void text(std::string_view key, std::string_view v) { line(key, formatTOMLString(v)); }
  void boolean(std::string_view key, bool v) { line(key, v ? "true" : "false"); }
  void integer(std::string_view key, int64_t v) { line(key, std::to_string(v)); }
  void decimal(std::string_view key, double v) { line(key, formatTOMLFloat(v)); }
  void texts(std::string_view key, const std::vector<std::string>& v) {
    std::string array = "[";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) array += ", ";
      array += formatTOMLString(v[i]);
    }
    array += ']';
    line(key, array);
  }
  // The value is not quoted or checked; it must already be valid TOML on a single line.
  void raw(std::string_view key, std::string_view value) { line(key, value); }
  // Moves the text out, so this is the last call on a writer.
  std::string take() { return std::move(out_); }

 private:
  void line(std::string_view key, std::string_view value) {
    out_ += key;
    out_ += " = ";
    out_ += value;
    out_ += '\n';
  }
  std::string out_;
};

}  // namespace

std::string encodeSettingsTOML(const settingsFile& f) {
  BodyWriter w;
  w.text("language", f.Language);
  w.boolean("auto_backup", f.AutoBackup);
  w.boolean("transparent_mode", f.TransparentMode);
  w.boolean("fast_boot", f.FastBoot);
  w.integer("default_interval_days", f.DefaultIntervalDays);
  // The same key name also appears under [model]. The two fill separate fields, and the reader
  // keeps them apart by table.
  w.decimal("fallback_temp_c", f.FallbackTempC);
  w.integer("weather_refresh_minutes", f.WeatherRefreshMinutes);
  w.text("weather_precip_applied_day", f.WeatherPrecipAppliedDay);
  // A plain key, so it goes before the first table.
  if (!f.NotifyCommandInvalid.empty()) {
    // The kept text wins over the list. Only one branch may run, since a key written twice makes
    // the file unparsable.
    w.raw("notify_command", f.NotifyCommandInvalid);
  } else if (f.NotifyCommand) {
    w.texts("notify_command", *f.NotifyCommand);
  }
  // Written only when set, so a file that never changed it stays as it was.
  if (model::ParseWeekStart(f.WeekStart) != model::WeekStart::Sunday)
    w.text("week_start", f.WeekStart);
  // An empty order means the key was not set, and it stays out of the file.
  if (!f.PlantOrder.empty()) w.text("plant_order", f.PlantOrder);

  const modelSettingsFile& m = f.Model;
  w.header("model");
  w.decimal("fallback_temp_c", m.FallbackTempC);
  w.decimal("water_soon_percent", m.WaterSoonPercent);
  w.decimal("postpone_boost_percent", m.PostponeBoostPercent);
  w.integer("postpone_suggest_after", m.PostponeSuggestAfter);
  w.header("model.season");
  w.decimal("winter", m.Season.Winter);
  w.decimal("spring", m.Season.Spring);
  w.decimal("summer", m.Season.Summer);
  w.decimal("autumn", m.Season.Autumn);
  w.header("model.rain");
  w.decimal("light_mm", m.Rain.LightMM);
  w.decimal("heavy_mm", m.Rain.HeavyMM);
  w.decimal("base_shift_hours", m.Rain.BaseShiftHours);
  w.header("model.temp");
  w.decimal("cool_threshold_c", m.Temp.CoolThresholdC);
  w.decimal("cool_factor", m.Temp.CoolFactor);
  w.decimal("hot_threshold_c", m.Temp.HotThresholdC);
  w.decimal("hot_slope", m.Temp.HotSlope);

  const model::Location& c = f.WeatherCity;
  w.header("weather_city");
  w.text("name", c.Name);
  w.text("admin1", c.Admin1);
  w.text("country", c.Country);
  w.decimal("latitude", c.Latitude);
  w.decimal("longitude", c.Longitude);
  w.text("timezone", c.Timezone);

  // Only a self-hosted service needs the table; a default file stays as documented.
  if (!f.WeatherAPI.GeocodingURL.empty() || !f.WeatherAPI.ForecastURL.empty()) {
    w.header("weather_api");
    w.text("geocoding_url", f.WeatherAPI.GeocodingURL);
    w.text("forecast_url", f.WeatherAPI.ForecastURL);
  }
  return w.take();
}

// The output is built from the record alone, so comments added by hand and keys the decoder does
// not know are absent from it. The first line break ends the header's last line, the second leaves
// an empty line.
std::string renderSettingsFile(const settingsFile& file) {
  std::string out(settingsTOMLHeader);
  out += "\n\n";
  out += encodeSettingsTOML(file);
  return out;
}

// ---------------------------------------------------------------- reading

namespace {

// Phrases for the end of a mismatch message, worded to match the "must be" half.
const char* typeName(const toml::node& n) {
  switch (n.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a decimal";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    default: return "nothing";
  }
}

// Copies the known keys of one table into the record; the first type mismatch
// is kept and everything after it is skipped.
class TableReader {
 public:
  // The table, the source name and the error are borrowed, so all three must outlive the reader
  // and every sub-reader made from it.
  TableReader(const toml::table* table, std::string prefix, std::string_view source, Error* err)
      : table_(table), prefix_(std::move(prefix)), source_(source), err_(err) {}

  // A missing key leaves out untouched, so the default already in the record stays. The other
  // typed readers do the same.
  void text(std::string_view key, std::string& out) {
    if (const toml::node* n = find(key)) {
      if (n->is_string()) {
        out = n->as_string()->get();
      } else {
        mismatch(*n, key, "a text");
      }
    }
  }
  void boolean(std::string_view key, bool& out) {
    if (const toml::node* n = find(key)) {
      if (n->is_boolean()) {
        out = n->as_boolean()->get();
      } else {
        mismatch(*n, key, "a boolean");
      }
    }
  }
  // Strict in this direction: 7.0 is refused as a decimal, since turning it into an integer could
  // drop a fraction.
  void integer(std::string_view key, int64_t& out) {
    if (const toml::node* n = find(key)) {
      if (n->is_integer()) {
        out = n->as_integer()->get();
      } else {
        mismatch(*n, key, "an integer");
      }
    }
  }
  // Integers are welcome where a decimal is expected; "22" means 22.0.
  void decimal(std::string_view key, double& out) {
    if (const toml::node* n = find(key)) {
      if (n->is_floating_point()) {
        out = n->as_floating_point()->get();
      } else if (n->is_integer()) {
        out = static_cast<double>(n->as_integer()->get());
      } else {
        mismatch(*n, key, "a number");
      }
    }
  }
  // A sub-table; absent gives a reader that finds nothing.
  TableReader table(std::string_view key) {
    const toml::table* sub = nullptr;
    if (const toml::node* n = find(key)) {
      if (n->is_table()) {
        sub = n->as_table();
      } else {
        mismatch(*n, key, "a table");
      }
    }
    // The sub-reader shares the error pointer, so a mismatch inside it also silences its parent
    // and siblings. The prefix grows with depth: "season" under "model" is reported as
    // model.season.
    return TableReader(sub, qualified(key), source_, err_);
  }

 private:
  const toml::node* find(std::string_view key) const {
    // Both stops sit in this one place: an absent table finds nothing, and after the first error
    // no later key can overwrite the message.
    if (table_ == nullptr || *err_) return nullptr;
    return table_->get(key);
  }
  std::string qualified(std::string_view key) const {
    return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
  }
  void mismatch(const toml::node& n, std::string_view key, std::string_view want) {
    const auto& at = n.source().begin;
    *err_ = Error::New(fmt::format("parse {}: line {}, column {}: {} must be {}, not {}", source_,
                                   at.line, at.column, qualified(key), want, typeName(n)));
  }

  const toml::table* table_;
  std::string prefix_;
  std::string_view source_;
  Error* err_;
};

// Every table inside made inline, so the value can stay on the key's line.
void makeInline(toml::node& n) {
  if (auto* t = n.as_table()) {
    // A table not marked inline would be printed as a section with its own header lines, also when
    // it sits in an array.
    t->is_inline(true);
    for (auto&& [k, v] : *t) makeInline(v);
  } else if (auto* a = n.as_array()) {
    for (auto& v : *a) makeInline(v);
  }
}

// notify_command is checked by -notify alone: a value of the wrong kind must
// not make the whole file unreadable for the dashboard and the other reports.
void readNotifyCommand(const toml::table& root, settingsFile& f) {
  // Looks the key up directly instead of through TableReader, so a wrong kind never sets the
  // shared error.
  const toml::node* n = root.get("notify_command");
  if (n == nullptr) return;
  if (const toml::array* a = n->as_array(); a != nullptr && a->is_homogeneous<std::string>()) {
    std::vector<std::string> words;
    for (const auto& word : *a) words.push_back(word.as_string()->get());
    f.NotifyCommand = std::move(words);
    return;
  }
  // Handled apart because is_homogeneous is false for an empty array. The list is set but empty,
  // so the file gets [] back instead of losing the key.
  if (const toml::array* a = n->as_array(); a != nullptr && a->empty()) {
    f.NotifyCommand = std::vector<std::string>{};
    return;
  }
  toml::table wrapper;
  // Inserts a copy, so marking it inline leaves the parsed root unchanged.
  wrapper.insert("notify_command", *n);
  makeInline(*wrapper.get("notify_command"));
  std::ostringstream text;
  text << toml::toml_formatter(
      wrapper, toml::toml_formatter::default_flags & ~toml::format_flags::indentation);
  std::string line = text.str();
  constexpr std::string_view kKey = "notify_command = ";
  // Only the value is kept, since the writer puts the key back. For notify_command = 5 the text
  // "5" remains.
  if (line.rfind(kKey, 0) == 0) line.erase(0, kKey.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // Several lines would not be a value on its own line any more.
  if (line.find('\n') != std::string::npos) line = "{}";
  // Empty text would count as not set in the encoder. "{}" is not an array, so the next read takes
  // this same path again.
  f.NotifyCommandInvalid = line.empty() ? std::string("{}") : line;
}

Error parseError(std::string_view source, const toml::parse_error& e) {
  const auto& at = e.source().begin;
  return Error::New(
      fmt::format("parse {}: line {}, column {}: {}", source, at.line, at.column, e.description()));
}

}  // namespace

// Returns a full record or an error, never a half-filled record. Only the kinds of values are
// checked, not their ranges: default_interval_days = 9999 passes through as it is.
Result<settingsFile> decodeSettingsTOML(std::string_view text, std::string_view sourceName) {
  toml::table root;
#if TOML_EXCEPTIONS
  try {
    root = toml::parse(text, sourceName);
  } catch (const toml::parse_error& e) {
    return parseError(sourceName, e);
  } catch (const std::exception& e) {
    // Other exceptions carry no position in the text, so the message has only the source name and
    // the reason.
    return Error::New(fmt::format("parse {}: {}", sourceName, e.what()));
  }
#else
  toml::parse_result parsed = toml::parse(text, sourceName);
  if (!parsed) return parseError(sourceName, parsed.error());
  root = std::move(parsed).table();
#endif

  // Starts from the record's defaults, which is what absent keys end up with.
  settingsFile f;
  Error err;
  TableReader top(&root, "", sourceName, &err);
  top.text("language", f.Language);
  top.boolean("auto_backup", f.AutoBackup);
  top.boolean("transparent_mode", f.TransparentMode);
  top.boolean("fast_boot", f.FastBoot);
  top.integer("default_interval_days", f.DefaultIntervalDays);
  top.decimal("fallback_temp_c", f.FallbackTempC);
  top.integer("weather_refresh_minutes", f.WeatherRefreshMinutes);
  top.text("weather_precip_applied_day", f.WeatherPrecipAppliedDay);
  top.text("week_start", f.WeekStart);
  top.text("plant_order", f.PlantOrder);

  modelSettingsFile& m = f.Model;
  // If [model] is absent, this reader and the three made from it find nothing, so no presence
  // checks are needed below.
  TableReader model = top.table("model");
  model.decimal("fallback_temp_c", m.FallbackTempC);
  model.decimal("water_soon_percent", m.WaterSoonPercent);
  model.decimal("postpone_boost_percent", m.PostponeBoostPercent);
  model.integer("postpone_suggest_after", m.PostponeSuggestAfter);
  TableReader season = model.table("season");
  season.decimal("winter", m.Season.Winter);
  season.decimal("spring", m.Season.Spring);
  season.decimal("summer", m.Season.Summer);
  season.decimal("autumn", m.Season.Autumn);
  TableReader rain = model.table("rain");
  rain.decimal("light_mm", m.Rain.LightMM);
  rain.decimal("heavy_mm", m.Rain.HeavyMM);
  rain.decimal("base_shift_hours", m.Rain.BaseShiftHours);
  TableReader temp = model.table("temp");
  temp.decimal("cool_threshold_c", m.Temp.CoolThresholdC);
  temp.decimal("cool_factor", m.Temp.CoolFactor);
  temp.decimal("hot_threshold_c", m.Temp.HotThresholdC);
  temp.decimal("hot_slope", m.Temp.HotSlope);

  model::Location& c = f.WeatherCity;
  TableReader city = top.table("weather_city");
  city.text("name", c.Name);
  city.text("admin1", c.Admin1);
  city.text("country", c.Country);
  city.decimal("latitude", c.Latitude);
  city.decimal("longitude", c.Longitude);
  city.text("timezone", c.Timezone);

  TableReader api = top.table("weather_api");
  api.text("geocoding_url", f.WeatherAPI.GeocodingURL);
  api.text("forecast_url", f.WeatherAPI.ForecastURL);
  readNotifyCommand(root, f);

  // Checked once at the end, because the readers do nothing more after the first mismatch.
  if (err) return err;
  return f;
}

}  // namespace vesk::db
