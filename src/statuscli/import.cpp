/*
 * Reads a garden export from a file or standard input, checks all of it, and only then replaces
 * the garden in the store. ReadImportFile limits the size, parseJSON builds the DOM and refuses
 * repeated keys, and ParseGarden turns the DOM into rows through small readers. Each reader gets a
 * value and its place, such as plants[3].name, and returns the first problem found; an empty Error
 * means success. Import takes a backup between the checks and the replacement, so a bad document
 * leaves the store untouched.
 */
#include "statuscli/import.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "db/files.hpp"
#include "i18n/catalog.hpp"
#include "model/plant.hpp"
#include "model/text.hpp"
#include "model/time.hpp"
#include "statuscli/export.hpp"
#include "statuscli/jsonwriter.hpp"
#include "statuscli/report.hpp"

namespace vesk::statuscli {
namespace {

using Json = nlohmann::json;

// The names carry their article because they end up behind "got" in messages. Signed and unsigned
// integers share one name, since the difference comes from the parser and not from the file.
std::string typeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a fraction";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string quoteValue(std::string_view s) {
  // Long values are cut: the message names the place, the value only hints.
  constexpr size_t kShown = 60;
  std::string out;
  json::AppendString(out, s.size() > kShown ? s.substr(0, kShown) : s);
  // Placed before the last character, the closing quote, so the mark of the cut sits inside the
  // quotes. The limit counts bytes: a value of 60 is shown whole, one of 61 loses its last byte.
  if (s.size() > kShown) out.insert(out.size() - 1, "…");
  return out;
}

// The document itself has an empty place, and its messages then go without the "place: " prefix.
Error problem(std::string_view place, std::string_view what) {
  return Error::New(place.empty() ? std::string(what) : fmt::format("{}: {}", place, what));
}

Error wrongType(std::string_view place, std::string_view want, const Json& got) {
  return problem(place, fmt::format("want {}, got {}", want, typeName(got)));
}

// Builds the dotted path used in messages: "settings" and "weather_city" give
// "settings.weather_city", while a key at the top level stands alone.
std::string member(std::string_view place, std::string_view key) {
  return place.empty() ? std::string(key) : fmt::format("{}.{}", place, key);
}

// An object with exactly these keys: a missing one and one it does not know
// (a typo in a hand-edited file) are both errors.
Error checkKeys(const Json& v, std::string_view place, std::initializer_list<std::string_view> keys) {
  // The readers call this before they index an object: operator[] on a const Json requires the key
  // to exist, and this check is what guarantees it.
  if (!v.is_object()) return wrongType(place, "an object", v);
  // Unknown keys are looked for before missing ones, so a misspelt "nmae" is reported under its
  // own name and not as a missing "name".
  for (const auto& [key, value] : v.items()) {
    bool known = false;
    for (std::string_view k : keys) known = known || key == k;
    if (!known) return problem(member(place, key), "unknown key");
  }
  for (std::string_view k : keys) {
    if (!v.contains(k)) return problem(place, fmt::format("missing \"{}\"", k));
  }
  return {};
}

// Accepts a plain string or an object whose single member "hex" spells out the bytes. Any other
// shape is a type error. After an error out may hold part of the text, so callers must drop it.
Error readText(const Json& v, std::string_view place, std::string& out) {
  if (v.is_string()) {
    out = v.get_ref<const std::string&>();
    return {};
  }
  // Bytes that are not UTF-8, as -export writes them.
  if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string()) {
    const auto& hex = v["hex"].get_ref<const std::string&>();
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // The even length is also what keeps hex[i + 1] inside the string in the loop below. An empty
    // "hex" passes and gives an empty text.
    if (hex.size() % 2 != 0) return problem(member(place, "hex"), "odd number of hex digits");
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = digit(hex[i]), lo = digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return problem(member(place, "hex"), "not hex digits");
      // Two digits make one byte, the high half first: "c3" is 12 * 16 + 3 = 195.
      out += static_cast<char>(hi * 16 + lo);
    }
    return {};
  }
  return wrongType(place, "a string", v);
}

// Both bounds are inclusive. Only JSON integers pass, so 7.0 is refused as a fraction. hi must not
// be negative, because the unsigned branch casts it.
Error readInt(const Json& v, std::string_view place, int64_t lo, int64_t hi, int64_t& out) {
  if (v.is_number_unsigned()) {
    // nlohmann reads every integer without a sign as unsigned.
    auto u = v.get<uint64_t>();
    // Compared as unsigned before any conversion, so 9223372036854775808, one more than int64_t
    // holds, is refused instead of turning negative. lo is cast only when positive; a negative lo
    // would become a huge number and reject every value.
    if (u > static_cast<uint64_t>(hi) || (lo > 0 && u < static_cast<uint64_t>(lo))) {
      return problem(place, fmt::format("{} is outside {}…{}", u, lo, hi));
    }
    out = static_cast<int64_t>(u);
    return {};
  }
  if (!v.is_number_integer()) return wrongType(place, "an integer", v);
  // Values parsed from text arrive here only with a minus sign, and those fit int64_t. out is set
  // before the range check, so it means nothing after an error.
  out = v.get<int64_t>();
  if (out < lo || out > hi) return problem(place, fmt::format("{} is outside {}…{}", out, lo, hi));
  return {};
}

// Integers are accepted as well as fractions, and both bounds are inclusive.
Error readNumber(const Json& v, std::string_view place, double lo, double hi, double& out) {
  if (!v.is_number()) return wrongType(place, "a number", v);
  out = v.get<double>();
  // NaN compares false with both bounds and would slip through the range test alone, hence the
  // separate check for finite values.
  if (!std::isfinite(out) || out < lo || out > hi) {
    return problem(place, fmt::format("{} is outside {}…{}", out, lo, hi));
  }
  return {};
}

// Strict on purpose of type: 0, 1 and "true" in quotes are refused.
Error readBool(const Json& v, std::string_view place, bool& out) {
  if (!v.is_boolean()) return wrongType(place, "true or false", v);
  out = v.get<bool>();
  return {};
}

// A stamp the clock can hold, stored in the form the store writes.
Error readStamp(const Json& v, std::string_view place, std::string& out) {
  if (!v.is_string()) return wrongType(place, "an RFC 3339 time stamp", v);
  const auto& text = v.get_ref<const std::string&>();
  auto parsed = model::Time::ParseRFC3339(text);
  if (!parsed.ok()) {
    return problem(place, fmt::format("{} is not an RFC 3339 time stamp from 1678 to 2261", quoteValue(text)));
  }
  out = model::FormatStamp(parsed.value);
  return {};
}

// Fills s field by field and stops at the first problem, so after an error s is only partly set.
Error readSettings(const Json& v, db::GardenSettings& s) {
  const std::string place = "settings";
  if (Error e = checkKeys(v, place, {"default_interval_days", "fallback_temp_c", "weather_city"})) return e;
  int64_t interval = 0;
  if (Error e = readInt(v["default_interval_days"], member(place, "default_interval_days"), 1, 365, interval)) {
    return e;
  }
  // The range 1 to 365 has been checked, so narrowing to int loses nothing.
  s.DefaultIntervalDays = static_cast<int>(interval);
  if (Error e = readNumber(v["fallback_temp_c"], member(place, "fallback_temp_c"), 1, 40, s.FallbackTempC)) {
    return e;
  }
  const std::string cityPlace = member(place, "weather_city");
  const Json& c = v["weather_city"];
  if (Error e = checkKeys(c, cityPlace, {"name", "admin1", "country", "latitude", "longitude", "timezone"})) {
    return e;
  }
  model::Location& city = s.WeatherCity;
  if (Error e = readText(c["name"], member(cityPlace, "name"), city.Name)) return e;
  // The settings keep a city only under a name; an empty one would be dropped.
  if (model::TrimSpace(city.Name).empty()) return problem(member(cityPlace, "name"), "empty");
  if (Error e = readText(c["admin1"], member(cityPlace, "admin1"), city.Admin1)) return e;
  if (Error e = readText(c["country"], member(cityPlace, "country"), city.Country)) return e;
  if (Error e = readNumber(c["latitude"], member(cityPlace, "latitude"), -90, 90, city.Latitude)) return e;
  if (Error e = readNumber(c["longitude"], member(cityPlace, "longitude"), -180, 180, city.Longitude)) return e;
  return readText(c["timezone"], member(cityPlace, "timezone"), city.Timezone);
}

// Fills one row in place; place is the row's own path, such as plants[3]. Only the plant by itself
// is checked here. Whether its id is unique is up to ParseGarden, which sees all rows.
Error readPlant(const Json& v, const std::string& place, db::GardenPlantRow& p) {
  if (Error e = checkKeys(v, place,
                          {"id", "name", "location", "base_interval_days", "is_outdoor", "water_level",
                           "consecutive_postpones", "state", "next_action", "last_updated_at", "created_at"})) {
    return e;
  }
  constexpr int64_t kMaxID = std::numeric_limits<int64_t>::max();
  if (Error e = readInt(v["id"], member(place, "id"), 1, kMaxID, p.ID)) return e;
  if (Error e = readText(v["name"], member(place, "name"), p.Name)) return e;
  if (Error e = readText(v["location"], member(place, "location"), p.Location)) return e;
  if (Error e = readInt(v["base_interval_days"], member(place, "base_interval_days"), 1, 365, p.BaseIntervalDays)) {
    return e;
  }
  if (Error e = readBool(v["is_outdoor"], member(place, "is_outdoor"), p.IsOutdoor)) return e;
  if (Error e = readNumber(v["water_level"], member(place, "water_level"), 0, 100, p.WaterLevel)) return e;
  // The field holds 64 bits, but the value is capped at what an int can hold.
  if (Error e = readInt(v["consecutive_postpones"], member(place, "consecutive_postpones"), 0,
                        std::numeric_limits<int>::max(), p.ConsecutivePostpones)) {
    return e;
  }
  if (Error e = readText(v["state"], member(place, "state"), p.State)) return e;
  // The match is exact, case included, and runs on the decoded text, so a state given in hex is
  // held to the same list. A state added here must also be added to the message below.
  if (p.State != model::StateNew && p.State != model::StateNormal && p.State != model::StateWaterNow &&
      p.State != model::StateShiftedByRain) {
    return problem(member(place, "state"),
                   fmt::format("{} is not one of new, normal, water_now, shifted_by_rain", quoteValue(p.State)));
  }
  if (Error e = readText(v["next_action"], member(place, "next_action"), p.NextAction)) return e;
  if (Error e = readStamp(v["last_updated_at"], member(place, "last_updated_at"), p.LastUpdatedAt)) return e;
  return readStamp(v["created_at"], member(place, "created_at"), p.CreatedAt);
}

// The plant id is checked only for its range; ParseGarden then looks it up among the plants read
// before. Event type and message may be any text, empty included.
Error readEntry(const Json& v, const std::string& place, db::GardenCareLogRow& e) {
  if (Error err = checkKeys(v, place, {"id", "plant_id", "event_type", "message", "created_at"})) return err;
  constexpr int64_t kMaxID = std::numeric_limits<int64_t>::max();
  if (Error err = readInt(v["id"], member(place, "id"), 1, kMaxID, e.ID)) return err;
  if (Error err = readInt(v["plant_id"], member(place, "plant_id"), 1, kMaxID, e.PlantID)) return err;
  if (Error err = readText(v["event_type"], member(place, "event_type"), e.EventType)) return err;
  if (Error err = readText(v["message"], member(place, "message"), e.Message)) return err;
  return readStamp(v["created_at"], member(place, "created_at"), e.CreatedAt);
}

// Where the parser is inside the document, for naming a repeated key, which
// the DOM would otherwise silently collapse to its last value.
class KeyTracker {
 public:
  // Called by the parser for each event in document order. The return value is always true, which
  // keeps every value in the DOM: the tracker only watches.
  bool onEvent(Json::parse_event_t event, const Json& parsed) {
    using E = Json::parse_event_t;
    switch (event) {
      case E::object_start: frames_.push_back({true}); break;
      case E::array_start: frames_.push_back({false}); break;
      case E::key: {
        // A key event comes only inside an open object, so the stack has a frame and its top is
        // that object.
        Frame& top = frames_.back();
        const auto& key = parsed.get_ref<const std::string&>();
        for (const auto& seen : top.keys) {
          // Only the first repeat is kept, with its place worked out now, while the stack still
          // describes it.
          if (seen == key && duplicate_.empty()) duplicate_ = member(path(), key);
        }
        top.keys.push_back(key);
        top.key = key;
        break;
      }
      case E::value:
        // A finished scalar moves an enclosing array on to its next element. Objects and arrays do
        // the same when they close, below, so while an element is being read the index is its own,
        // counted from 0.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        break;
      case E::object_end:
      case E::array_end:
        // The closed frame goes first, so that the test below sees the container around it.
        frames_.pop_back();
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
        break;
    }
    return true;
  }
  const std::string& duplicate() const { return duplicate_; }

 private:
  // One open object or array. In an object, key is the latest key read and keys holds all so far;
  // in an array only index is used.
  struct Frame {
    bool object;
    std::string key;
    size_t index = 0;
    std::vector<std::string> keys;
  };
  // The place of the innermost open object.
  std::string path() const {
    std::string out;
    // Stops before the last frame, whose own key is not part of its place. With a root object at
    // "plants", an array at index 2 and a plant object open, the result is "plants[2]", and a
    // repeated name there is reported as plants[2].name.
    for (size_t i = 0; i + 1 < frames_.size(); ++i) {
      if (frames_[i].object) {
        out = member(out, frames_[i].key);
      } else {
        out += fmt::format("[{}]", frames_[i].index);
      }
    }
    return out;
  }
  std::vector<Frame> frames_;
  // Empty as long as no repeat has been found.
  std::string duplicate_;
};

// Repeated keys are reported only after the parse has succeeded, so a syntax error takes
// precedence over them.
Result<Json> parseJSON(std::string_view text) {
  KeyTracker tracker;
  Json doc;
  try {
    doc = Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
      return tracker.onEvent(event, parsed);
    });
  } catch (const Json::parse_error& e) {
    // "line L, column C: what went wrong", without the library's own prefix.
    std::string_view what = e.what();
    // If the message holds no "line ", it is shown in full.
    if (auto at = what.find("line "); at != std::string_view::npos) what.remove_prefix(at);
    return Error::New(fmt::format("not JSON: {}", what));
  }
  if (!tracker.duplicate().empty()) return problem(tracker.duplicate(), "key given twice");
  return doc;
}

}  // namespace

// Returns rows only for a document that passed every check. Plants are read before the care log
// because its entries are checked against their ids.
Result<GardenDocument> ParseGarden(std::string_view text) {
  auto parsed = parseJSON(text);
  if (!parsed.ok()) return parsed.err;
  const Json& doc = parsed.value;
  if (!doc.is_object()) return Error::New("not a vesk garden export: want a JSON object, got " + typeName(doc));
  // What the document is comes first: another format or a newer version is
  // reported as such, not as its first field this version does not know.
  if (!doc.contains("format")) return Error::New("not a vesk garden export: no \"format\"");
  const Json& format = doc["format"];
  // The type test has to come first: get_ref throws when the value is not a string.
  if (!format.is_string() || format.get_ref<const std::string&>() != kGardenFormat) {
    std::string shown = format.is_string() ? quoteValue(format.get_ref<const std::string&>()) : typeName(format);
    return problem("format", fmt::format("{} is not a vesk garden export (want \"{}\")", shown, kGardenFormat));
  }
  if (!doc.contains("version")) return Error::New("missing \"version\"");
  int64_t version = 0;
  // Read with the widest range, so that a version that is too new gets the message below and not a
  // range error.
  if (Error e = readInt(doc["version"], "version", 1, std::numeric_limits<int64_t>::max(), version)) return e;
  if (version > kGardenVersion) {
    return problem("version", fmt::format("{} is newer than this vesk reads ({})", version, kGardenVersion));
  }
  // The empty place stands for the document itself, so a stray key is named without a prefix.
  if (Error e = checkKeys(doc, "", {"format", "version", "settings", "plants", "care_log"})) return e;

  GardenDocument out;
  if (Error e = readSettings(doc["settings"], out.settings)) return e;

  const Json& plants = doc["plants"];
  if (!plants.is_array()) return wrongType("plants", "an array", plants);
  // An empty garden is not stored: the next start would plant the samples.
  if (plants.empty()) return problem("plants", "empty; a garden needs at least one plant");
  std::unordered_set<int64_t> plantIDs;
  plantIDs.reserve(plants.size());
  // Sized up front and filled by index, which keeps the file's order and lets each reader write
  // straight into its row.
  out.plants.resize(plants.size());
  for (size_t i = 0; i < plants.size(); ++i) {
    std::string place = fmt::format("plants[{}]", i);
    db::GardenPlantRow& p = out.plants[i];
    if (Error e = readPlant(plants[i], place, p)) return e;
    // insert reports false in second when the id is already there, so the later of two equal ids
    // is the one named.
    if (!plantIDs.insert(p.ID).second) return problem(member(place, "id"), fmt::format("{} is used twice", p.ID));
  }

  const Json& entries = doc["care_log"];
  if (!entries.is_array()) return wrongType("care_log", "an array", entries);
  // Entries have a set of their own: an entry may carry the same number as a plant.
  std::unordered_set<int64_t> entryIDs;
  entryIDs.reserve(entries.size());
  out.entries.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string place = fmt::format("care_log[{}]", i);
    db::GardenCareLogRow& e = out.entries[i];
    if (Error err = readEntry(entries[i], place, e)) return err;
    if (!entryIDs.insert(e.ID).second) return problem(member(place, "id"), fmt::format("{} is used twice", e.ID));
    // With plants 1 and 2 in the file, a first entry for plant 9 gives "care_log[0].plant_id: no
    // plant 9 in the file".
    if (!plantIDs.contains(e.PlantID)) {
      return problem(member(place, "plant_id"), fmt::format("no plant {} in the file", e.PlantID));
    }
  }
  return out;
}

// The path "-" means standard input; both ways in share the limit kMaxImportBytes.
Result<std::string> ReadImportFile(const std::string& path, std::istream& standardInput) {
  if (path != "-") return db::readWholeFile(path, kMaxImportBytes);
  std::string data;
  char buf[64 * 1024];
  // The last, short block makes read fail, yet gcount still tells how much arrived. For 100000
  // bytes the rounds bring 65536 and 34464, and a third with 0 ends the loop.
  while (standardInput.read(buf, sizeof buf) || standardInput.gcount() > 0) {
    data.append(buf, static_cast<size_t>(standardInput.gcount()));
    // Checked after each block, so endless input is held to at most one buffer above the limit.
    // Exactly the limit is still accepted.
    if (data.size() > kMaxImportBytes) {
      return Error::New(fmt::format("read standard input: larger than {} KiB", kMaxImportBytes / 1024));
    }
  }
  // A normal end of input also sets the fail state; bad marks a real read error.
  if (standardInput.bad()) return Error::New("read standard input: failed");
  return data;
}

// The order matters: reading and checking come first, then the backup, then the replacement. A
// failed backup ends the import with the old garden still in place.
Error Import(std::ostream& out, db::Store& store, const std::string& path, std::istream& standardInput) {
  auto text = ReadImportFile(path, standardInput);
  if (!text.ok()) return text.err;
  auto doc = ParseGarden(text.value);
  if (!doc.ok()) return doc.err;
  text.value = std::string();  // the document is checked; its text is not needed again

  // The garden about to be replaced stays recoverable.
  if (Error err = store.BackupTo(store.BackupFilePath())) return err.Wrap("backup");
  const GardenDocument& d = doc.value;
  if (Error err = store.ReplaceGarden(d.plants, d.entries, d.settings)) return err;

  // The imported settings hold no language, so the one for the message is taken from the store.
  auto settings = store.LoadSettings();
  i18n::Catalog catalog(settings.value.Language);
  // The new garden is stored by now, so an error from here concerns only the confirmation line.
  return writeAll(out, catalog.CLIImported(static_cast<int>(d.plants.size()),
                                           static_cast<int>(d.entries.size())) +
                           "\n");
}

}  // namespace vesk::statuscli
