#pragma once
// libical, loaded when a feed is written rather than at start-up: it brings
// ICU's libraries with it, and loading and relocating them was a third of
// every other command's start time.

#include <libical/ical.h>

#include <string>

namespace vesk::reports {

// The functions the feed uses, typed from libical's own declarations.
struct ICalAPI {
  decltype(&::icalcomponent_new_vcalendar) component_new_vcalendar;
  decltype(&::icalcomponent_new_vevent) component_new_vevent;
  decltype(&::icalcomponent_new_valarm) component_new_valarm;
  decltype(&::icalcomponent_add_property) component_add_property;
  decltype(&::icalcomponent_as_ical_string_r) component_as_ical_string_r;
  decltype(&::icalcomponent_free) component_free;
  decltype(&::icalproperty_as_ical_string_r) property_as_ical_string_r;
  decltype(&::icalproperty_free) property_free;
  decltype(&::icalproperty_new_version) property_new_version;
  decltype(&::icalproperty_new_prodid) property_new_prodid;
  decltype(&::icalproperty_new_calscale) property_new_calscale;
  decltype(&::icalproperty_new_dtstamp) property_new_dtstamp;
  decltype(&::icalproperty_new_dtstart) property_new_dtstart;
  decltype(&::icalproperty_new_dtend) property_new_dtend;
  decltype(&::icalproperty_new_summary) property_new_summary;
  decltype(&::icalproperty_new_description) property_new_description;
  decltype(&::icalproperty_new_location) property_new_location;
  decltype(&::icalproperty_new_transp) property_new_transp;
  decltype(&::icalproperty_new_action) property_new_action;
  decltype(&::icalproperty_new_trigger) property_new_trigger;
  decltype(&::icaltime_null_date) time_null_date;
  decltype(&::icaltime_null_time) time_null_time;
  decltype(&::icaltime_from_timet_with_zone) time_from_timet_with_zone;
  decltype(&::icaltimezone_get_utc_timezone) timezone_get_utc_timezone;
  decltype(&::icaldurationtype_from_int) durationtype_from_int;
  decltype(&::icalerror_strerror) error_strerror;
  decltype(&::icalerrno_return) errno_return;
};

// The library, loaded once (thread-safe); null when it cannot be had, with
// the reason in *why.
const ICalAPI* LoadICal(std::string* why = nullptr);

}  // namespace vesk::reports
