#include "reports/ical.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>

#include "base/utf8.hpp"
#include "i18n/catalog.hpp"
#include "reports/ical_api.hpp"

namespace vesk::reports {
namespace {

// iCalendar text must be UTF-8 without control characters; libical checks
// neither. A name with stray bytes or escape sequences still gives a valid
// feed: each offending byte or character becomes U+FFFD.
std::string calendarText(std::string_view s) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) {
        out += kReplacement;
      } else {
        out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    const size_t len = utf8::ValidLength(s.substr(i));
    const bool valid = len > 0;
    // C1 controls (U+0080..U+009F) are as unwelcome as C0 ones.
    if (valid && !(b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0)) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += kReplacement;
      i += valid ? len : 1;
    }
  }
  return out;
}

icaltimetype dateOf(const ICalAPI& ical, const model::Time& t) {
  icaltimetype d = ical.time_null_date();
  model::CivilTime c = t.Civil();
  d.year = c.year;
  d.month = c.month;
  d.day = c.day;
  return d;
}

// A component's or a property's text as libical writes it (escaped, folded,
// CRLF line ends); the object is freed.
std::string componentText(const ICalAPI& ical, icalcomponent* c) {
  char* text = ical.component_as_ical_string_r(c);
  std::string out = text != nullptr ? text : "";
  free(text);  // NOLINT: libical's allocation
  ical.component_free(c);
  return out;
}
std::string propertyText(const ICalAPI& ical, icalproperty* p) {
  char* text = ical.property_as_ical_string_r(p);
  std::string out = text != nullptr ? text : "";
  free(text);  // NOLINT: libical's allocation
  ical.property_free(p);
  return out;
}

// A component's text without its last line ("END:...\r\n").
std::string openingOf(std::string text) {
  if (text.size() >= 2) {
    size_t at = text.rfind("END:", text.size() - 2);
    if (at != std::string::npos) text.resize(at);
  }
  return text;
}

// Writes the events. Every line is libical's, but a large garden repeats most
// of them: the stamp and the alarm are the same for every plant, the dates
// and the descriptions are shared by many, so each distinct line is made once
// and only the names go through libical per plant. A whole component per
// plant cost three times the JSON report.
class FeedWriter {
 public:
  FeedWriter(const ICalAPI& ical, const Snapshot& s, icaltimetype stamp)
      : ical_(ical), s_(s), catalog_(s.lang) {
    stampLine_ = propertyText(ical, ical.property_new_dtstamp(stamp));
    transpLine_ = propertyText(ical, ical.property_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent* alarm = ical.component_new_valarm();
    ical.component_add_property(alarm, ical.property_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger{};
    trigger.time = ical.time_null_time();
    trigger.duration = ical.durationtype_from_int(9 * 60 * 60);  // 09:00 on the day
    ical.component_add_property(alarm, ical.property_new_trigger(trigger));
    alarmOpening_ = openingOf(componentText(ical, alarm));
    eventOpening_ = openingOf(componentText(ical, ical.component_new_vevent()));
  }

  // changed: the plant's stamp as stored.
  void append(std::string& out, const model::Plant& p, const model::Time& changed) {
    model::Time due = dueDate(s_, p);
    model::Time day = plantNeedsWatering(s_, p, due) ? s_.now.Local() : due.Local();
    icaltimetype start = dateOf(ical_, day);
    const DateLines& dates = datesFor(start, day);

    // Cleaned before the catalog adds its own line break to the description.
    const std::string name = calendarText(p.Name);
    const std::string summary = catalog_.ICalSummary(name);
    out += eventOpening_;
    // Our own short ASCII tokens: nothing in them to escape or fold. The UID
    // is the plant's for good, so a calendar that updates by UID moves the
    // event when the day changes; the revision follows the stored row.
    fmt::format_to(std::back_inserter(out), "UID:vesk-plant-{}@vesk\r\n", p.ID);
    out += stampLine_;
    appendRevision(out, changed);
    out += dates.start;
    out += dates.end;
    out += propertyText(ical_, ical_.property_new_summary(summary.c_str()));
    const PlaceLines& place = placeFor(p.Location, p.WaterLevel);
    out += place.description;
    out += place.location;
    out += transpLine_;
    out += alarmOpening_;
    out += propertyText(ical_, ical_.property_new_description(summary.c_str()));
    out += "END:VALARM\r\nEND:VEVENT\r\n";
  }

 private:
  struct DateLines {
    std::string start, end;
  };
  struct PlaceLines {
    std::string description, location;
  };

  // SEQUENCE and LAST-MODIFIED of the plant's stored stamp: both grow with
  // every stored change, and stay as they are while nothing is stored.
  static void appendRevision(std::string& out, const model::Time& changed) {
    if (changed.IsZero()) return;
    const model::CivilTime c = changed.UTC().Civil();
    fmt::format_to(std::back_inserter(out), "SEQUENCE:{}\r\n", sequenceOf(changed));
    fmt::format_to(std::back_inserter(out), "LAST-MODIFIED:{:04}{:02}{:02}T{:02}{:02}{:02}Z\r\n",
                   c.year, c.month, c.day, c.hour, c.minute, c.second);
  }

  // Seconds since 2020 (before vesk): a non-negative 32-bit integer, as
  // iCalendar's SEQUENCE must be, until 2088.
  static int64_t sequenceOf(const model::Time& changed) {
    constexpr int64_t kEpoch = 1577836800;  // 2020-01-01T00:00:00Z
    const int64_t seconds =
        std::chrono::floor<std::chrono::seconds>(changed.instant()).time_since_epoch().count();
    return std::clamp<int64_t>(seconds - kEpoch, 0, INT32_MAX);
  }

  const DateLines& datesFor(icaltimetype start, const model::Time& day) {
    int key = start.year * 10000 + start.month * 100 + start.day;
    auto [it, added] = dates_.try_emplace(key);
    if (added) {
      it->second.start = propertyText(ical_, ical_.property_new_dtstart(start));
      it->second.end = propertyText(ical_, ical_.property_new_dtend(dateOf(ical_, day.AddDays(1))));
    }
    return it->second;
  }

  const PlaceLines& placeFor(const std::string& rawLocation, double level) {
    long percent = std::lround(level);
    auto [it, added] = places_.try_emplace({rawLocation, percent});
    if (added) {
      const std::string location = calendarText(rawLocation);
      it->second.description = propertyText(
          ical_, ical_.property_new_description(catalog_.ICalDescription(location, level).c_str()));
      it->second.location =
          propertyText(ical_, ical_.property_new_location(catalog_.Location(location).c_str()));
    }
    return it->second;
  }

  const ICalAPI& ical_;
  const Snapshot& s_;
  i18n::Catalog catalog_;
  std::string stampLine_, transpLine_, alarmOpening_, eventOpening_;
  std::map<int, DateLines> dates_;
  std::map<std::pair<std::string, long>, PlaceLines> places_;
};

}  // namespace

Error writeICal(std::ostream& out, const Snapshot& s,
                const std::vector<model::Time>& storedStamps) {
  std::string why;
  const ICalAPI* lib = LoadICal(&why);
  if (lib == nullptr) return Error::New("ical: " + why);
  const ICalAPI& ical = *lib;
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(s.now.instant().time_since_epoch()).count();
  icaltimetype stamp = ical.time_from_timet_with_zone(static_cast<time_t>(seconds), 0,
                                                      ical.timezone_get_utc_timezone());

  icalcomponent* calendar = ical.component_new_vcalendar();
  ical.component_add_property(calendar, ical.property_new_version("2.0"));
  ical.component_add_property(calendar, ical.property_new_prodid("-//vesk//vesk 0.1.1//EN"));
  ical.component_add_property(calendar, ical.property_new_calscale("GREGORIAN"));
  std::string text = openingOf(componentText(ical, calendar));
  if (text.empty()) {
    return Error::New(fmt::format("ical: {}", ical.error_strerror(*ical.errno_return())));
  }

  // Written in pieces through one reused buffer: a large garden's feed need
  // not sit in memory whole.
  constexpr size_t kChunk = 64 * 1024;
  FeedWriter writer(ical, s, stamp);
  for (size_t i = 0; i < s.plants.size(); ++i) {
    writer.append(text, s.plants[i], storedStamps[i]);
    if (text.size() >= kChunk) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      if (!out) return Error::New("write error: output stream failed");
      text.clear();
    }
  }
  text += "END:VCALENDAR\r\n";
  return writeAll(out, text);
}

Error PrintICal(std::ostream& out, db::Store& store) {
  auto settings = store.LoadSettings();
  if (settings.warning) return settings.warning;
  Result<Snapshot> read = readPlantsAt(store, settings.values, model::Time::Now());
  if (!read) return read.error();
  std::vector<model::Time> storedStamps;
  storedStamps.reserve(read->plants.size());
  for (const model::Plant& p : read->plants) storedStamps.push_back(p.LastUpdatedAt);
  bringToDate(*read);
  return writeICal(out, *read, storedStamps);
}

}  // namespace vesk::reports
