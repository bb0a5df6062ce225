/*
 * Writes the stored garden to a stream as one JSON document. PrintExport loads the settings, then
 * has the store pass plants and care-log entries to two callbacks, each appending one line to a
 * shared buffer through a Record. The buffer is flushed between records, so an error part way can
 * leave an incomplete document in the stream. The keys written here must match the import's field
 * tables, which refuse unknown and missing keys alike.
 */
#include "transfer/export.hpp"

#include "base/utf8.hpp"
#include "reports/jsonwriter.hpp"
#include "reports/report.hpp"

namespace vesk::transfer {

namespace json = reports::json;
namespace {

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF):
// exactly what a JSON reader accepts inside a string.
bool validUTF8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8::ValidLength(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Writes one record's fields as "key": value pairs on one line.
class Record {
 public:
  // The brace opens here, but close() has to be called by hand; after an error the object stays
  // open and the callers return.
  explicit Record(std::string& out) : out_(out) { out_ += '{'; }
  void key(std::string_view k) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += '"';
    out_ += k;
    out_ += "\": ";
  }
  void text(std::string_view k, std::string_view v) {
    key(k);
    appendGardenText(out_, v);
  }
  void integer(std::string_view k, int64_t v) {
    key(k);
    out_ += std::to_string(v);
  }
  void boolean(std::string_view k, bool v) {
    key(k);
    out_ += v ? "true" : "false";
  }
  [[nodiscard]] Error number(std::string_view k, double v) {
    key(k);
    return json::AppendNumber(out_, v).Wrap(k);
  }
  void close() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

Error appendSettings(std::string& out, const db::AppSettings& s) {
  out += "  \"settings\": ";
  Record settings(out);
  settings.integer("default_interval_days", s.DefaultIntervalDays);
  if (Error err = settings.number("fallback_temp_c", s.Model.FallbackTempC)) return err;
  settings.key("weather_city");
  // Shares the buffer with settings: key() has just written the name and this object becomes its
  // value, so city must close first.
  Record city(out);
  const model::Location& c = s.WeatherCity;
  city.text("name", c.Name);
  city.text("admin1", c.Admin1);
  city.text("country", c.Country);
  if (Error err = city.number("latitude", c.Latitude)) return err;
  if (Error err = city.number("longitude", c.Longitude)) return err;
  city.text("timezone", c.Timezone);
  city.close();
  settings.close();
  out += ",\n";
  return {};
}

}  // namespace

void appendGardenText(std::string& out, std::string_view s) {
  if (validUTF8(s)) {
    json::AppendString(out, s);
    return;
  }
  static constexpr char hex[] = "0123456789abcdef";
  out += "{\"hex\": \"";
  for (char ch : s) {
    // char may be signed, and a negative b >> 4 would index before the table. As unsigned, 0xFF
    // gives 15 and 15, written "ff".
    auto b = static_cast<unsigned char>(ch);
    out += hex[b >> 4];
    out += hex[b & 0xF];
  }
  out += "\"}";
}

Error PrintExport(std::ostream& out, db::Store& store) {
  auto settings = store.LoadSettings();
  // Nothing has been written to out yet, so a warning here ends the export without output.
  if (settings.warning) return settings.warning;

  // Written in pieces through one reused buffer, flushed as it fills: a large
  // garden need not sit in memory twice.
  constexpr size_t kChunk = 64 * 1024;
  std::string text;
  // The size is checked only after a whole record, so the extra 4096 bytes make room for the one
  // that crosses the limit.
  text.reserve(kChunk + 4096);
  auto flush = [&](bool always) -> Error {
    if (!always && text.size() < kChunk) return {};
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) return Error::New("write error: output stream failed");
    text.clear();
    return {};
  };

  text += "{\n  \"format\": ";
  json::AppendString(text, kGardenFormat);
  text += ",\n  \"version\": " + std::to_string(kGardenVersion) + ",\n";
  if (Error err = appendSettings(text, settings.values)) return err;

  // A record's separator is written before it, so the last one needs no look-ahead.
  bool firstPlant = true, firstEntry = true;
  text += "  \"plants\": [";
  // Plants have to arrive before the first entry: that entry closes the plants array, and a later
  // plant would land inside care_log.
  Error err = store.ReadGarden(
      [&](const db::GardenPlantRow& p) -> Error {
        text += firstPlant ? "\n    " : ",\n    ";
        firstPlant = false;
        Record r(text);
        r.integer("id", p.ID);
        r.text("name", p.Name);
        r.text("location", p.Location);
        r.integer("base_interval_days", p.BaseIntervalDays);
        r.boolean("is_outdoor", p.IsOutdoor);
        if (Error e = r.number("water_level", p.WaterLevel))
          return e.Wrap("plant " + std::to_string(p.ID));
        r.integer("consecutive_postpones", p.ConsecutivePostpones);
        r.text("state", p.State);
        r.text("next_action", p.NextAction);
        r.text("last_updated_at", p.LastUpdatedAt);
        r.text("created_at", p.CreatedAt);
        r.close();
        return flush(false);
      },
      [&](const db::GardenCareLogRow& e) -> Error {
        // With firstPlant still true the array is empty and closes as [] on its own line.
        if (firstEntry) text += firstPlant ? "],\n  \"care_log\": [" : "\n  ],\n  \"care_log\": [";
        text += firstEntry ? "\n    " : ",\n    ";
        firstEntry = false;
        Record r(text);
        r.integer("id", e.ID);
        r.integer("plant_id", e.PlantID);
        r.text("event_type", e.EventType);
        r.text("message", e.Message);
        r.text("created_at", e.CreatedAt);
        r.close();
        return flush(false);
      });
  if (err) return err;
  // Without entries the plants array is still open, so it is closed here and care_log is written
  // whole.
  if (firstEntry) {
    text += firstPlant ? "],\n  \"care_log\": []\n}\n" : "\n  ],\n  \"care_log\": []\n}\n";
  } else {
    text += "\n  ]\n}\n";
  }
  return flush(true);
}

}  // namespace vesk::transfer
