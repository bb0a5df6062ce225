/*
 * Loads libical at run time and fills a table of function pointers from it. The first LoadICal
 * call does the work under call_once; later calls return the same table, or null with the same
 * stored reason, so a failed load is not tried again.
 */
#include "statuscli/ical_api.hpp"

#include <dlfcn.h>

#include <mutex>

namespace vesk::statuscli {
namespace {

// F is deduced from the slot, so the symbol is cast to whatever signature the table declares.
// Nothing checks that signature against the library.
template <class F>
bool bind(void* lib, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(lib, name));
  return slot != nullptr;
}

}  // namespace

const ICalAPI* LoadICal(std::string* why) {
  // These are written only inside call_once, which also orders them before the reads below, so no
  // further lock is needed.
  static std::once_flag once;
  static ICalAPI api{};
  static bool ok = false;
  static std::string reason;
  std::call_once(once, [] {
    // RTLD_NOW makes unresolved symbols fail here and not at a later call. The handle is not
    // closed, since the table's pointers need the library to stay mapped.
    void* lib = dlopen("libical.so.3", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* e = dlerror();
      reason = std::string("cannot load libical: ") + (e != nullptr ? e : "unknown error");
      return;
    }
    // The chain stops at the first missing name and leaves the later slots null, so the table may
    // be handed out only when ok is true.
    ok = bind(lib, "icalcomponent_new_vcalendar", api.component_new_vcalendar) &&
         bind(lib, "icalcomponent_new_vevent", api.component_new_vevent) &&
         bind(lib, "icalcomponent_new_valarm", api.component_new_valarm) &&
         bind(lib, "icalcomponent_add_property", api.component_add_property) &&
         bind(lib, "icalcomponent_as_ical_string_r", api.component_as_ical_string_r) &&
         bind(lib, "icalcomponent_free", api.component_free) &&
         bind(lib, "icalproperty_as_ical_string_r", api.property_as_ical_string_r) &&
         bind(lib, "icalproperty_free", api.property_free) &&
         bind(lib, "icalproperty_new_version", api.property_new_version) &&
         bind(lib, "icalproperty_new_prodid", api.property_new_prodid) &&
         bind(lib, "icalproperty_new_calscale", api.property_new_calscale) &&
         bind(lib, "icalproperty_new_dtstamp", api.property_new_dtstamp) &&
         bind(lib, "icalproperty_new_dtstart", api.property_new_dtstart) &&
         bind(lib, "icalproperty_new_dtend", api.property_new_dtend) &&
         bind(lib, "icalproperty_new_summary", api.property_new_summary) &&
         bind(lib, "icalproperty_new_description", api.property_new_description) &&
         bind(lib, "icalproperty_new_location", api.property_new_location) &&
         bind(lib, "icalproperty_new_transp", api.property_new_transp) &&
         bind(lib, "icalproperty_new_action", api.property_new_action) &&
         bind(lib, "icalproperty_new_trigger", api.property_new_trigger) &&
         bind(lib, "icaltime_null_date", api.time_null_date) &&
         bind(lib, "icaltime_null_time", api.time_null_time) &&
         bind(lib, "icaltime_from_timet_with_zone", api.time_from_timet_with_zone) &&
         bind(lib, "icaltimezone_get_utc_timezone", api.timezone_get_utc_timezone) &&
         bind(lib, "icaldurationtype_from_int", api.durationtype_from_int) &&
         bind(lib, "icalerror_strerror", api.error_strerror) &&
         bind(lib, "icalerrno_return", api.errno_return);
    if (!ok) reason = "cannot load libical: a function is missing";
  });
  // The caller may pass null for why; it is left untouched on success.
  if (!ok && why != nullptr) *why = reason;
  return ok ? &api : nullptr;
}

}  // namespace vesk::statuscli
