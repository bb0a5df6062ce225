/*
 * Turns a garden snapshot into an iCalendar feed with one all-day event, carrying its own display
 * alarm, per plant. PrintICal loads the plants and hands them to writeICal, which has libical
 * print an empty calendar, cuts that text before its closing line and streams each event into the
 * gap. Plant names and locations go through calendarText before they reach the catalog or libical.
 * A failure returns at once, so whatever was written before it stays in the stream.
 */
#include "statuscli/ical.hpp"

#include <fmt/format.h>
#include <libical/ical.h>

#include <chrono>
#include <memory>

#include "i18n/catalog.hpp"

namespace vesk::statuscli {
namespace {

// Freeing a component also frees the properties and subcomponents attached to it, so only the
// outermost one may be held in a Component.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// iCalendar text must be UTF-8 without control characters; libical checks
// neither. A name with stray bytes or escape sequences still gives a valid
// feed: each offending byte or character becomes U+FFFD.
std::string calendarText(std::string_view s) {
  // U+FFFD takes three bytes in UTF-8, so the result can outgrow the reserved size.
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
    size_t len = 0;
    // Bounds for the second byte only; later ones may use the full 0x80 to 0xBF. The narrowed
    // cases refuse overlong forms, surrogates and code points above U+10FFFF: E0 80 80 fails
    // because 0x80 is below 0xA0.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      lo = b == 0xE0 ? 0xA0 : 0x80;
      hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      lo = b == 0xF0 ? 0x90 : 0x80;
      hi = b == 0xF4 ? 0x8F : 0xBF;
    }
    // A lead byte that matched no range leaves len at 0. The length test comes before the loop so
    // that a sequence cut off at the end is not read past.
    bool valid = len > 0 && i + len <= s.size();
    for (size_t k = 1; valid && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      valid = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    }
    // C1 controls (U+0080..U+009F) are as unwelcome as C0 ones.
    if (valid && !(b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0)) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += kReplacement;
      // A bad sequence costs one byte, so decoding picks up again at the next one: E2 82 41
      // becomes two U+FFFD and then "A". A C1 control is well formed and is skipped whole, giving
      // one U+FFFD.
      i += valid ? len : 1;
    }
  }
  return out;
}

// Starting from the null date marks the value as a date without a time, which is what makes the
// event all-day. The civil date is taken as t carries it, so callers convert to local time first.
icaltimetype dateOf(const model::Time& t) {
  icaltimetype d = icaltime_null_date();
  model::CivilTime c = t.Civil();
  d.year = c.year;
  d.month = c.month;
  d.day = c.day;
  return d;
}

// Takes ownership of the text libical allocates for a component.
Error writeComponent(std::ostream& out, icalcomponent* c) {
  char* text = icalcomponent_as_ical_string_r(c);
  if (text == nullptr) return Error::New(fmt::format("ical: {}", icalerror_strerror(icalerrno)));
  out << text;
  free(text);  // NOLINT: libical's allocation
  if (!out) return Error::New("write error: output stream failed");
  return {};
}

Component plantEvent(const Snapshot& s, const model::Plant& p, const i18n::Catalog& catalog,
                     icaltimetype stamp) {
  model::Time due = dueDate(s, p);
  model::Time today = s.now.Local();
  // A plant that needs water now is put on today even if its due date has passed; the others stay
  // on their due day.
  model::Time day = plantNeedsWatering(s, p, due) ? today : due.Local();
  icaltimetype start = dateOf(day);
  // The end date of an all-day event is exclusive: a start on 31 May needs an end on 1 June to
  // cover one day.
  icaltimetype end = dateOf(day.AddDays(1));

  // Cleaned before the catalog adds its own line break to the description.
  const std::string name = calendarText(p.Name), location = calendarText(p.Location);
  const std::string summary = catalog.ICalSummary(name);
  Component event(icalcomponent_new_vevent());
  icalcomponent* e = event.get();
  // The UID joins plant and day, so exporting again with the same start day repeats it: plant 7 on
  // 4 March 2025 is vesk-plant-7-20250304@vesk.
  icalcomponent_add_property(
      e, icalproperty_new_uid(fmt::format("vesk-plant-{}-{:04}{:02}{:02}@vesk", p.ID, start.year, start.month,
                                          start.day)
                                  .c_str()));
  icalcomponent_add_property(e, icalproperty_new_dtstamp(stamp));
  icalcomponent_add_property(e, icalproperty_new_dtstart(start));
  icalcomponent_add_property(e, icalproperty_new_dtend(end));
  icalcomponent_add_property(e, icalproperty_new_summary(summary.c_str()));
  icalcomponent_add_property(
      e, icalproperty_new_description(catalog.ICalDescription(location, p.WaterLevel).c_str()));
  icalcomponent_add_property(e, icalproperty_new_location(catalog.Location(location).c_str()));
  // An all-day reminder should not mark the whole day busy.
  icalcomponent_add_property(e, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));

  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icaltriggertype trigger{};
  // A trigger holds either a moment or an offset; the null time makes libical use the duration,
  // counted from the event's start.
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(9 * 60 * 60);  // 09:00 on the day
  icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
  icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
  // The event owns the alarm from here on and frees it.
  icalcomponent_add_component(e, alarm);
  return event;
}

}  // namespace

Error writeICal(std::ostream& out, const Snapshot& s) {
  i18n::Catalog catalog(s.lang);
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(s.now.instant().time_since_epoch()).count();
  // DTSTAMP has to be in UTC. One stamp is made for the whole feed, so its events agree.
  icaltimetype stamp = icaltime_from_timet_with_zone(static_cast<time_t>(seconds), 0,
                                                     icaltimezone_get_utc_timezone());

  Component calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//vesk//vesk 0.1.1//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  // The calendar's own lines come from libical; the events are written one
  // by one in between, so a large garden's feed never sits in memory whole.
  char* head = icalcomponent_as_ical_string_r(calendar.get());
  if (head == nullptr) return Error::New(fmt::format("ical: {}", icalerror_strerror(icalerrno)));
  std::string_view whole(head);
  constexpr std::string_view kEnd = "END:VCALENDAR\r\n";
  std::string tail;
  if (auto at = whole.rfind(kEnd); at != std::string_view::npos) {
    // Copied, because whole only points into head, which is freed below.
    tail = std::string(whole.substr(at));
    out.write(head, static_cast<std::streamsize>(at));
  }
  free(head);  // NOLINT: libical's allocation
  // Without the closing line nothing has been written yet, and the feed is refused.
  if (tail.empty()) return Error::New("ical: unexpected calendar text");

  for (const auto& p : s.plants) {
    Component event = plantEvent(s, p, catalog, stamp);
    if (Error err = writeComponent(out, event.get())) return err;
  }
  out << tail;
  if (!out) return Error::New("write error: output stream failed");
  return {};
}

Error PrintICal(std::ostream& out, db::Store& store) {
  auto loaded = loadPlants(store);
  if (!loaded.ok()) return loaded.err;
  return writeICal(out, loaded.value);
}

}  // namespace vesk::statuscli
