/*
 * Replaces the stored garden with one read from a JSON file or standard input. Import gets the
 * text and ParseGarden runs it through nlohmann's SAX parser into GardenReader, which checks each
 * value against a field table per object and stores it straight into the document's rows. Checks
 * across rows follow once the whole text is read. Only a document that passed all of this reaches
 * the store, and a backup is taken before the replacement. If reading fails before format and
 * version are known, IdentityPeek makes a second pass to find a better explanation.
 */
#include "transfer/import.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <unordered_set>

#include "files/files.hpp"
#include "i18n/catalog.hpp"
#include "model/plant.hpp"
#include "model/text.hpp"
#include "model/time.hpp"
#include "reports/jsonwriter.hpp"
#include "reports/report.hpp"
#include "term/width.hpp"
#include "transfer/export.hpp"

namespace vesk::transfer {

namespace json = reports::json;
using reports::writeAll;
namespace {

using Json = nlohmann::json;

// The document is read in one streaming pass straight into rows: a DOM of a
// hundred thousand care-log entries costs more than everything else the
// import does together.

constexpr int64_t kMaxID = std::numeric_limits<int64_t>::max();

// Text and Stamp both arrive as JSON strings, but only Text may also come as a hex object, and
// only Stamp is parsed and rewritten before it is stored.
enum class Kind { Text, Stamp, Int, Number, Bool, Object, Array };

struct FieldSpec {
  std::string_view key;
  Kind kind;
  // Both ends are inclusive and are read only for Int and Number; other kinds leave them at 0.
  double lo = 0, hi = 0;
};

// The objects of the document, each with its keys in the order -export writes them.
enum class Ctx { Root, Settings, City, Plants, Plant, Entries, Entry, Hex };

// Positions matter in all these tables: assign() switches on the index of the field, so inserting
// or moving a row means renumbering its cases. The version has no real upper bound here, so that
// version 2 reaches the "newer than this vesk reads" message instead of a range error.
constexpr std::array kRootFields = {
    FieldSpec{"format", Kind::Text},     FieldSpec{"version", Kind::Int, 1, 9.2e18},
    FieldSpec{"settings", Kind::Object}, FieldSpec{"plants", Kind::Array},
    FieldSpec{"care_log", Kind::Array},
};
constexpr std::array kSettingsFields = {
    FieldSpec{"default_interval_days", Kind::Int, 1, 365},
    FieldSpec{"fallback_temp_c", Kind::Number, 1, 40},
    FieldSpec{"weather_city", Kind::Object},
};
constexpr std::array kCityFields = {
    FieldSpec{"name", Kind::Text},
    FieldSpec{"admin1", Kind::Text},
    FieldSpec{"country", Kind::Text},
    FieldSpec{"latitude", Kind::Number, -90, 90},
    FieldSpec{"longitude", Kind::Number, -180, 180},
    FieldSpec{"timezone", Kind::Text},
};
// Frame::seen keeps one bit per row, so a table can have at most 32 rows.
constexpr std::array kPlantFields = {
    FieldSpec{"id", Kind::Int, 1, 9.2e18},
    FieldSpec{"name", Kind::Text},
    FieldSpec{"location", Kind::Text},
    FieldSpec{"base_interval_days", Kind::Int, 1, 365},
    FieldSpec{"is_outdoor", Kind::Bool},
    FieldSpec{"water_level", Kind::Number, 0, 100},
    FieldSpec{"consecutive_postpones", Kind::Int, 0, std::numeric_limits<int>::max()},
    FieldSpec{"state", Kind::Text},
    FieldSpec{"next_action", Kind::Text},
    FieldSpec{"last_updated_at", Kind::Stamp},
    FieldSpec{"created_at", Kind::Stamp},
};
constexpr std::array kEntryFields = {
    FieldSpec{"id", Kind::Int, 1, 9.2e18}, FieldSpec{"plant_id", Kind::Int, 1, 9.2e18},
    FieldSpec{"event_type", Kind::Text},   FieldSpec{"message", Kind::Text},
    FieldSpec{"created_at", Kind::Stamp},
};
constexpr std::array kHexFields = {FieldSpec{"hex", Kind::Text}};

// The two arrays have no keys and give an empty span. Callers must deal with those contexts before
// indexing the result with Frame::field.
std::span<const FieldSpec> fieldsOf(Ctx ctx) {
  switch (ctx) {
    case Ctx::Root: return kRootFields;
    case Ctx::Settings: return kSettingsFields;
    case Ctx::City: return kCityFields;
    case Ctx::Plant: return kPlantFields;
    case Ctx::Entry: return kEntryFields;
    case Ctx::Hex: return kHexFields;
    case Ctx::Plants:
    case Ctx::Entries: break;
  }
  return {};
}

// One value as the reader met it.
struct Scalar {
  // Int and Unsigned mirror the parser's two integer events. Only the member that belongs to type
  // carries a value; the others keep their defaults.
  enum class Type { Null, Bool, Int, Unsigned, Float, String, Object, Array } type = Type::Null;
  bool b = false;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  std::string s;

  std::string_view typeName() const {
    switch (type) {
      case Type::Null: return "null";
      case Type::Bool: return "a boolean";
      case Type::Int:
      case Type::Unsigned: return "an integer";
      case Type::Float: return "a fraction";
      case Type::String: return "a string";
      case Type::Object: return "an object";
      case Type::Array: return "an array";
    }
    return "something else";
  }
};

std::string quoteValue(std::string_view s) {
  // Long values are cut: the message names the place, the value only hints.
  constexpr size_t kShown = 60;
  std::string out;
  json::AppendString(out, s.size() > kShown ? s.substr(0, kShown) : s);
  // The last character of out is the closing quote, so the ellipsis goes inside it: a 100-byte
  // value shows its first 60 bytes, then the ellipsis and the quote.
  if (s.size() > kShown) out.insert(out.size() - 1, "…");
  return out;
}

// A key or a parser's message quoted from the file is cut to this many
// terminal cells: the file may hold a million-digit number or a key as long.
constexpr int kShownCells = 200;

// An empty place is the top level, where the key stands alone: "plants" there, but
// "plants[0].name" inside a plant.
std::string member(std::string_view place, std::string_view key) {
  std::string shown = term::TruncateTerm(key, kShownCells, "…");
  return place.empty() ? shown : fmt::format("{}.{}", place, shown);
}

// With an empty place only the text itself is returned; assign() uses this to run a check first
// and add the place afterwards.
Error problem(std::string_view place, std::string_view what) {
  return Error::New(place.empty() ? std::string(what) : fmt::format("{}: {}", place, what));
}

std::string_view want(Kind kind) {
  switch (kind) {
    case Kind::Text: return "a string";
    case Kind::Stamp: return "an RFC 3339 time stamp";
    case Kind::Int: return "an integer";
    case Kind::Number: return "a number";
    case Kind::Bool: return "true or false";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
  }
  return "a value";
}

// Accepts only values the parser read as integers, within the inclusive range of spec. For
// base_interval_days, 400 arrives as Unsigned and is reported as outside 1…365, while -3 arrives
// as Int and fails against lo. out is written only on success.
Error checkInt(const Scalar& v, std::string_view place, const FieldSpec& spec, int64_t& out) {
  auto lo = static_cast<int64_t>(spec.lo);
  // A double cannot hold the largest int64_t: it would round up to 2^63, which does not fit when
  // cast back. The tables therefore write 9.2e18 for "no limit", and anything from 9e18 up becomes
  // kMaxID.
  int64_t hi = spec.hi >= 9e18 ? kMaxID : static_cast<int64_t>(spec.hi);
  // The comparison is done unsigned, since a value above the int64_t range would not survive a
  // cast made before the check. Testing lo > 0 first keeps a negative lo from turning into a huge
  // unsigned bound.
  if (v.type == Scalar::Type::Unsigned) {
    // nlohmann reads every integer without a sign as unsigned.
    if (v.u > static_cast<uint64_t>(hi) || (lo > 0 && v.u < static_cast<uint64_t>(lo))) {
      return problem(place, fmt::format("{} is outside {}…{}", v.u, lo, hi));
    }
    out = static_cast<int64_t>(v.u);
    return {};
  }
  // A number written with a fraction or exponent is a Float even when it is whole, so 7.0 is
  // refused where 7 is accepted.
  if (v.type != Scalar::Type::Int)
    return problem(place, fmt::format("want an integer, got {}", v.typeName()));
  if (v.i < lo || v.i > hi) return problem(place, fmt::format("{} is outside {}…{}", v.i, lo, hi));
  out = v.i;
  return {};
}

// Integers are welcome here, so a temperature may be 22 as well as 22.5. out is set before the
// range is checked and holds the rejected value after an error.
Error checkNumber(const Scalar& v, std::string_view place, const FieldSpec& spec, double& out) {
  switch (v.type) {
    case Scalar::Type::Int: out = static_cast<double>(v.i); break;
    case Scalar::Type::Unsigned: out = static_cast<double>(v.u); break;
    case Scalar::Type::Float: out = v.d; break;
    default: return problem(place, fmt::format("want a number, got {}", v.typeName()));
  }
  // The finite test is needed besides the bounds, because both comparisons are false for NaN.
  if (!std::isfinite(out) || out < spec.lo || out > spec.hi) {
    return problem(place, fmt::format("{} is outside {}…{}", out, spec.lo, spec.hi));
  }
  return {};
}

// Reads a garden document event by event; the first problem stops it.
class GardenReader : public nlohmann::json_sax<Json> {
 public:
  // Only a reference is kept, so doc has to outlive the reader. After an error it holds the rows
  // read so far and should be discarded.
  explicit GardenReader(GardenDocument& doc) : doc_(doc) {}

  bool null() override { return value(Scalar{}); }
  bool boolean(bool b) override { return value(Scalar{.type = Scalar::Type::Bool, .b = b}); }
  bool number_integer(number_integer_t i) override {
    return value(Scalar{.type = Scalar::Type::Int, .i = i});
  }
  bool number_unsigned(number_unsigned_t u) override {
    return value(Scalar{.type = Scalar::Type::Unsigned, .u = u});
  }
  bool number_float(number_float_t d, const string_t&) override {
    return value(Scalar{.type = Scalar::Type::Float, .d = d});
  }
  bool string(string_t& s) override {
    Scalar v{.type = Scalar::Type::String};
    // The parser hands over its own buffer and allows it to be moved from, which saves copying
    // each text.
    v.s = std::move(s);
    return value(std::move(v));
  }
  // JSON text has no binary values, but the SAX interface requires the handler.
  bool binary(binary_t&) override { return value(Scalar{.type = Scalar::Type::Object}); }

  // The innermost frame decides what a new object is: the document itself, a row of one of the
  // arrays, a nested settings object, or the hex form of a text.
  bool start_object(std::size_t) override {
    if (frames_.empty()) return push(Ctx::Root);
    Frame& top = frames_.back();
    if (top.ctx == Ctx::Plants) {
      // The row is added before its frame, so assign() can write through back() and error places
      // can count it.
      doc_.plants.emplace_back();
      return push(Ctx::Plant);
    }
    if (top.ctx == Ctx::Entries) {
      doc_.entries.emplace_back();
      return push(Ctx::Entry);
    }
    // Inside an object the parser reports the key before its value, so field already names the
    // entry this object belongs to.
    const FieldSpec& spec = fieldsOf(top.ctx)[top.field];
    if (spec.kind == Kind::Object) {
      // Root and Settings each have a single Object field, so the context alone tells which one
      // this is; a second such field would need its own test.
      return push(top.ctx == Ctx::Root ? Ctx::Settings : Ctx::City);
    }
    // Bytes that are not UTF-8, as -export writes them.
    if (spec.kind == Kind::Text && top.ctx != Ctx::Hex) return push(Ctx::Hex);
    // A time stamp given as a hex object ends here too, as does an object inside a hex object.
    return fail(wrongType(fieldPlace(), spec.kind, "an object"));
  }

  bool start_array(std::size_t) override {
    if (frames_.empty())
      return fail(Error::New("not a vesk garden export: want a JSON object, got an array"));
    Frame& top = frames_.back();
    if (top.ctx == Ctx::Plants || top.ctx == Ctx::Entries) {
      return fail(wrongType(elementPlace(top), Kind::Object, "an array"));
    }
    const FieldSpec& spec = fieldsOf(top.ctx)[top.field];
    // The array fields are in the root table only, and there are two of them.
    if (spec.kind == Kind::Array) return push(spec.key == "plants" ? Ctx::Plants : Ctx::Entries);
    return fail(wrongType(fieldPlace(), spec.kind, "an array"));
  }

  // Finds the key in the table of the innermost object and remembers its index for the value event
  // that follows. Keys may come in any order.
  bool key(string_t& key) override {
    Frame& top = frames_.back();
    auto fields = fieldsOf(top.ctx);
    int found = -1;
    for (size_t k = 0; k < fields.size(); ++k) {
      if (fields[k].key == key) found = static_cast<int>(k);
    }
    if (found < 0)
      return fail(problem(member(objectPlace(frames_.size() - 1), key), "unknown key"));
    // Bit k stands for row k of the table, so "name" in a plant is 1u << 1. Without this test a
    // repeated key would silently overwrite the first value.
    if (top.seen & (1u << found)) {
      return fail(problem(member(objectPlace(frames_.size() - 1), key), "key given twice"));
    }
    top.seen |= 1u << found;
    top.field = found;
    return true;
  }

  // Each key in the table is required. The first one absent, in table order, is the one reported.
  bool end_object() override {
    const size_t depth = frames_.size() - 1;
    // A copy, because the frame is popped below and its context is still needed after that.
    Frame top = frames_.back();
    auto fields = fieldsOf(top.ctx);
    for (size_t k = 0; k < fields.size(); ++k) {
      if (top.seen & (1u << k)) continue;
      // A missing format means this is not an export at all. ParseGarden recognises the start of
      // this message and skips its second pass.
      if (top.ctx == Ctx::Root && k == 0)
        return fail(Error::New("not a vesk garden export: no \"format\""));
      return fail(problem(objectPlace(depth), fmt::format("missing \"{}\"", fields[k].key)));
    }
    frames_.pop_back();
    // With the hex frame gone, the innermost frame is the object that owns the text, and its field
    // still points at that text. The decoded bytes can go through assign() as if they had been a
    // plain string.
    if (top.ctx == Ctx::Hex) {
      Scalar v{.type = Scalar::Type::String};
      v.s = std::move(hexBytes_);
      return assign(std::move(v));
    }
    return true;
  }

  // Nothing is checked here, so empty arrays are accepted; relations between rows are left to
  // ParseGarden.
  bool end_array() override {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "line L, column C: what went wrong", without the library's own prefix.
    std::string_view what = e.what();
    if (auto at = what.find("line "); at != std::string_view::npos) {
      what.remove_prefix(at);
    } else if (auto end = what.find("] "); what.starts_with("[json.") && end != what.npos) {
      what.remove_prefix(end + 2);
    }
    return fail(
        Error::New(fmt::format("not JSON: {}", term::TruncateTerm(what, kShownCells, "…"))));
  }

  const Error& error() const { return err_; }
  // Whether the format and the version were both read (and so found good).
  bool knowsWhatItIs() const { return identified_ == 3; }

 private:
  // One open object or array.
  struct Frame {
    Ctx ctx;
    // Index into fieldsOf(ctx) of the key read last, or -1 before the first key. It stays at -1
    // for arrays.
    int field = -1;
    uint32_t seen = 0;
  };

  // Growing the vector can invalidate a Frame reference taken earlier, so callers return right
  // after this and do not touch theirs again.
  bool push(Ctx ctx) {
    frames_.push_back({ctx});
    return true;
  }
  // Returning false from a handler makes the parser stop. The first error is kept, so a later one
  // cannot hide the cause.
  bool fail(Error err) {
    if (!err_) err_ = std::move(err);
    return false;
  }
  static Error wrongType(std::string_view place, Kind kind, std::string_view got) {
    return problem(place, fmt::format("want {}, got {}", want(kind), got));
  }

  // Places are spelled out only for an error.
  std::string elementPlace(const Frame& array) const {
    bool plants = array.ctx == Ctx::Plants;
    // The offending element was not added to the rows, so the current size is its index: after two
    // good plants, a bare number is plants[2].
    size_t count = plants ? doc_.plants.size() : doc_.entries.size();
    return fmt::format("{}[{}]", plants ? "plants" : "care_log", count);
  }
  // Unlike in elementPlace, the row being read is already in the vector, hence size() - 1.
  std::string objectPlace(size_t depth) const {
    switch (frames_[depth].ctx) {
      case Ctx::Root: return "";
      case Ctx::Settings: return "settings";
      case Ctx::City: return "settings.weather_city";
      case Ctx::Plant: return fmt::format("plants[{}]", doc_.plants.size() - 1);
      case Ctx::Entry: return fmt::format("care_log[{}]", doc_.entries.size() - 1);
      // A hex object takes the place of the text it stands for, so an error inside it reads like
      // "plants[0].name.hex".
      case Ctx::Hex:
        return member(objectPlace(depth - 1),
                      fieldsOf(frames_[depth - 1].ctx)[frames_[depth - 1].field].key);
      case Ctx::Plants: return "plants";
      case Ctx::Entries: return "care_log";
    }
    return "";
  }
  // Needs an object on top whose key has been read; for an array, or before the first key, there
  // is no field to name.
  std::string fieldPlace() const {
    const Frame& top = frames_.back();
    return member(objectPlace(frames_.size() - 1), fieldsOf(top.ctx)[top.field].key);
  }

  // Every scalar event ends up here. Values outside an object are refused first, because assign()
  // needs a current field.
  bool value(Scalar v) {
    if (frames_.empty()) {
      return fail(Error::New(
          fmt::format("not a vesk garden export: want a JSON object, got {}", v.typeName())));
    }
    const Frame& top = frames_.back();
    if (top.ctx == Ctx::Plants || top.ctx == Ctx::Entries) {
      return fail(wrongType(elementPlace(top), Kind::Object, v.typeName()));
    }
    if (top.ctx == Ctx::Hex) {
      if (v.type != Scalar::Type::String)
        return fail(wrongType(fieldPlace(), Kind::Text, v.typeName()));
      return decodeHex(v.s);
    }
    return assign(std::move(v));
  }

  // Keeps the decoded bytes in hexBytes_ until end_object() delivers them: "ff61" becomes 15*16+15
  // = 255 and 6*16+1 = 97. Digits of either case are read, and an empty string gives an empty
  // text.
  bool decodeHex(const std::string& hex) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (hex.size() % 2 != 0) return fail(problem(fieldPlace(), "odd number of hex digits"));
    hexBytes_.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = digit(hex[i]), lo = digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return fail(problem(fieldPlace(), "not hex digits"));
      hexBytes_ += static_cast<char>(hi * 16 + lo);
    }
    return true;
  }

  // A value for the current field of the innermost object.
  bool assign(Scalar v) {
    // Works in two steps: the first switch checks the value and converts it into n, d or text by
    // the kind of the field, the second stores that result by context and field index.
    const Frame& top = frames_.back();
    const FieldSpec& spec = fieldsOf(top.ctx)[top.field];
    int64_t n = 0;
    double d = 0;
    std::string text;
    switch (spec.kind) {
      // Objects and arrays that fit their field are taken by start_object() and start_array(), so
      // what arrives here is a scalar in their place.
      case Kind::Object:
      case Kind::Array: return fail(wrongType(fieldPlace(), spec.kind, v.typeName()));
      case Kind::Int:
        // The place is spelled out only for an error.
        if (Error e = checkInt(v, "", spec, n)) return fail(problem(fieldPlace(), e.message()));
        break;
      case Kind::Number:
        if (Error e = checkNumber(v, "", spec, d)) return fail(problem(fieldPlace(), e.message()));
        break;
      case Kind::Bool:
        if (v.type != Scalar::Type::Bool)
          return fail(wrongType(fieldPlace(), spec.kind, v.typeName()));
        break;
      case Kind::Text:
        if (v.type != Scalar::Type::String)
          return fail(wrongType(fieldPlace(), spec.kind, v.typeName()));
        text = std::move(v.s);
        break;
      case Kind::Stamp: {
        if (v.type != Scalar::Type::String)
          return fail(wrongType(fieldPlace(), spec.kind, v.typeName()));
        // A stamp the clock can hold, stored in the form the store writes.
        auto parsed = model::Time::ParseRFC3339(v.s);
        if (!parsed) {
          return fail(problem(
              fieldPlace(),
              fmt::format("{} is not an RFC 3339 time stamp from 1678 to 2261", quoteValue(v.s))));
        }
        text = model::FormatStamp(*parsed);
        break;
      }
    }
    switch (top.ctx) {
      case Ctx::Root:
        if (top.field == 0 && text != kGardenFormat) {
          return fail(problem("format", fmt::format("{} is not a vesk garden export (want \"{}\")",
                                                    quoteValue(text), kGardenFormat)));
        }
        // Versions below 1 were already refused by the range in the table.
        if (top.field == 1 && n > kGardenVersion) {
          return fail(problem(
              "version", fmt::format("{} is newer than this vesk reads ({})", n, kGardenVersion)));
        }
        // Reached only after the checks above, so a set bit means the field was read and accepted.
        identified_ |= 1 << top.field;
        return true;
      case Ctx::Settings:
        // The table limits this to 365, so the cast cannot lose anything.
        if (top.field == 0) doc_.settings.DefaultIntervalDays = static_cast<int>(n);
        if (top.field == 1) doc_.settings.FallbackTempC = d;
        return true;
      case Ctx::City: {
        model::Location& c = doc_.settings.WeatherCity;
        switch (top.field) {
          case 0:
            // The settings keep a city only under a name; an empty one would be dropped.
            if (model::TrimSpace(text).empty()) return fail(problem(fieldPlace(), "empty"));
            c.Name = std::move(text);
            break;
          case 1: c.Admin1 = std::move(text); break;
          case 2: c.Country = std::move(text); break;
          case 3: c.Latitude = d; break;
          case 4: c.Longitude = d; break;
          case 5: c.Timezone = std::move(text); break;
        }
        return true;
      }
      case Ctx::Plant: {
        db::GardenPlantRow& p = doc_.plants.back();
        switch (top.field) {
          case 0: p.ID = n; break;
          case 1: p.Name = std::move(text); break;
          case 2: p.Location = std::move(text); break;
          case 3: p.BaseIntervalDays = n; break;
          // Taken from v itself, as the first switch only checks the type of a boolean.
          case 4: p.IsOutdoor = v.b; break;
          case 5: p.WaterLevel = d; break;
          case 6: p.ConsecutivePostpones = n; break;
          case 7:
            // Refused here so that a state the model cannot parse does not get into the store.
            if (!model::ParseState(text)) {
              return fail(
                  problem(fieldPlace(),
                          fmt::format("{} is not one of new, normal, water_now, shifted_by_rain",
                                      quoteValue(text))));
            }
            p.State = std::move(text);
            break;
          case 8: p.NextAction = std::move(text); break;
          case 9: p.LastUpdatedAt = std::move(text); break;
          case 10: p.CreatedAt = std::move(text); break;
        }
        return true;
      }
      case Ctx::Entry: {
        db::GardenCareLogRow& e = doc_.entries.back();
        switch (top.field) {
          case 0: e.ID = n; break;
          case 1: e.PlantID = n; break;
          case 2: e.EventType = std::move(text); break;
          case 3: e.Message = std::move(text); break;
          case 4: e.CreatedAt = std::move(text); break;
        }
        return true;
      }
      // No value is stored for these: value() turns away scalars inside the arrays and sends those
      // of a hex object to decodeHex().
      case Ctx::Plants:
      case Ctx::Entries:
      case Ctx::Hex: break;
    }
    return true;
  }

  GardenDocument& doc_;
  // Bit 0 is the format and bit 1 the version, so both together make 3. The other root fields are
  // objects and arrays, which do not set a bit.
  int identified_ = 0;
  // Outermost first; empty until the document's own object opens.
  std::vector<Frame> frames_;
  // One buffer is enough, since hex objects cannot nest.
  std::string hexBytes_;
  Error err_;
};

// Only the top level's "format" and "version", everything else skipped.
class IdentityPeek : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return scalar(Json()); }
  bool boolean(bool b) override { return scalar(b); }
  bool number_integer(number_integer_t i) override { return scalar(i); }
  bool number_unsigned(number_unsigned_t u) override { return scalar(u); }
  bool number_float(number_float_t d, const string_t&) override { return scalar(d); }
  bool string(string_t& s) override { return scalar(s); }
  bool binary(binary_t&) override { return scalar(Json()); }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& key) override {
    // Depth 1 is the inside of the outermost object; deeper keys of the same name must not be
    // mistaken for its own.
    if (depth_ == 1) key_ = key;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Ends the pass, but what was found before the broken place stays in format and version.
    return false;
  }

  // Empty when the key was not met. If it is repeated, the first value counts.
  std::optional<Json> format, version;

 private:
  bool open() {
    // Has to come before the depth changes, because the new container is itself a value at the
    // current level. A format given as a container is thus noted as something other than a string.
    take(Json::object());
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  bool scalar(Json v) {
    take(std::move(v));
    return true;
  }
  void take(Json v) {
    if (depth_ != 1) return;
    if (key_ == "format") {
      if (!format) format = std::move(v);
    } else if (key_ == "version" && !version) {
      version = std::move(v);
    }
    // The key is used up by its value. In a document whose outermost value is an array the key
    // stays empty, so nothing matches.
    key_.clear();
  }
  int depth_ = 0;
  std::string key_;
};

// Says what a document that failed before its format and version were read
// is, when that explains the failure better: another format or a newer
// version is reported as such, not as a field this version does not know.
Error identityProblem(std::string_view text) {
  // For example, a version 2 document with a new key ahead of its version fails in GardenReader as
  // "unknown key"; this pass skips that key, finds the 2 and reports the newer version instead.
  IdentityPeek peek;
  // The result is ignored on purpose: a text that breaks off later may still have shown its format
  // and version.
  Json::sax_parse(text, &peek, nlohmann::detail::input_format_t::json, true, false);
  if (!peek.format) return Error::New("not a vesk garden export: no \"format\"");
  if (!peek.format->is_string() || peek.format->get_ref<const std::string&>() != kGardenFormat) {
    std::string shown = peek.format->is_string()
                            ? quoteValue(peek.format->get_ref<const std::string&>())
                            : peek.format->dump();
    return problem("format", fmt::format("{} is not a vesk garden export (want \"{}\")", shown,
                                         kGardenFormat));
  }
  // is_number_integer() holds for unsigned values as well, which is how a plain 2 is stored.
  if (peek.version && peek.version->is_number_integer() &&
      peek.version->get<int64_t>() > kGardenVersion) {
    return problem("version", fmt::format("{} is newer than this vesk reads ({})",
                                          peek.version->dump(), kGardenVersion));
  }
  // No error means the identity explains nothing, and the caller keeps the reader's own message.
  return {};
}

}  // namespace

Result<GardenDocument> ParseGarden(std::string_view text) {
  GardenDocument out;
  GardenReader reader(out);
  // The last two arguments make the parser refuse text after the document and comments inside it.
  bool ok = Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true, false);
  if (reader.error()) {
    const std::string& message = reader.error().message();
    // The second pass is worth its time only when identity is still open. Messages starting with
    // these words already say what the text is.
    if (!reader.knowsWhatItIs() && !message.starts_with("not JSON") &&
        !message.starts_with("not a vesk")) {
      if (Error err = identityProblem(text)) return err;
    }
    return reader.error();
  }
  // Covers a parser that stops without the reader having recorded an error.
  if (!ok) return Error::New("not JSON");

  // What needs the whole document: ids against each other and entries
  // against the plants.
  std::unordered_set<int64_t> plantIDs;
  plantIDs.reserve(out.plants.size());
  for (size_t i = 0; i < out.plants.size(); ++i) {
    // insert() reports false in second when the id was already there, so the later of two equal
    // ids is the one named.
    if (!plantIDs.insert(out.plants[i].ID).second) {
      return problem(fmt::format("plants[{}].id", i),
                     fmt::format("{} is used twice", out.plants[i].ID));
    }
  }
  std::unordered_set<int64_t> entryIDs;
  entryIDs.reserve(out.entries.size());
  for (size_t i = 0; i < out.entries.size(); ++i) {
    const db::GardenCareLogRow& e = out.entries[i];
    if (!entryIDs.insert(e.ID).second) {
      return problem(fmt::format("care_log[{}].id", i), fmt::format("{} is used twice", e.ID));
    }
    // The check has to wait until all plants are collected, because care_log may stand before
    // plants in the text.
    if (!plantIDs.contains(e.PlantID)) {
      return problem(fmt::format("care_log[{}].plant_id", i),
                     fmt::format("no plant {} in the file", e.PlantID));
    }
  }
  return out;
}

// A path of "-" means standard input. Both ways are held to kMaxImportBytes.
Result<std::string> ReadImportFile(const std::string& path, std::istream& standardInput) {
  if (path != "-") return files::readWholeFile(path, kMaxImportBytes);
  std::string data;
  char buf[64 * 1024];
  // The last read usually comes up short and fails, yet still delivers bytes, so gcount() has to
  // be tested too. For 100000 bytes the first round takes 65536 and the second, failed one 34464;
  // the third gets 0 and ends the loop.
  while (standardInput.read(buf, sizeof buf) || standardInput.gcount() > 0) {
    data.append(buf, static_cast<size_t>(standardInput.gcount()));
    // Checked for each block, so an endless input is stopped at most one buffer past the limit.
    if (data.size() > kMaxImportBytes) {
      return Error::New(
          fmt::format("read standard input: larger than {} KiB", kMaxImportBytes / 1024));
    }
  }
  // Reaching the end sets only the eof and fail bits; bad() singles out a real read error, which
  // would otherwise pass as a shorter document.
  if (standardInput.bad()) return Error::New("read standard input: failed");
  return data;
}

// The order of steps carries the guarantee: reading and checking come first and leave the store
// alone, then the backup, then the replacement. A failure in the first two returns with the
// current garden still in place.
Error Import(std::ostream& out, db::Store& store, const std::string& path,
             std::istream& standardInput) {
  auto text = ReadImportFile(path, standardInput);
  if (!text) return text.error();
  auto doc = ParseGarden(*text);
  if (!doc) return doc.error();
  *text = std::string();  // the document is checked; its text is not needed again

  // The garden about to be replaced stays recoverable.
  if (Error err = store.BackupTo(store.BackupFilePath())) return err.Wrap("backup");
  const GardenDocument& d = *doc;
  if (Error err = store.ReplaceGarden(d.plants, d.entries, d.settings)) return err;

  // The garden is in; an unreadable settings file only means the default
  // language, and an output nobody reads (closed, a full disk) only loses
  // the line: the import is done and says so by its status.
  auto settings = store.LoadSettings();
  i18n::Catalog catalog(settings.values.Language);
  (void)writeAll(out, catalog.CLIImported(static_cast<int>(d.plants.size()),
                                          static_cast<int>(d.entries.size())) +
                          "\n");
  return {};
}

}  // namespace vesk::transfer
