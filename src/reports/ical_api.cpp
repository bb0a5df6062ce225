/*
 * Fills one process-wide table of libical function pointers at the first request and hands it out
 * by address. The first LoadICal call opens the library and binds each symbol under a once flag;
 * later calls, from whichever thread, only read the stored outcome. A failure is therefore kept
 * too: installing the library helps only after a restart. The table is static, so callers may hold
 * the pointer but must not free it.
 */
#include "reports/ical_api.hpp"

#include <mutex>
#include <string>
#include <string_view>

#include "base/library.hpp"

namespace vesk::reports {

const ICalAPI* LoadICal(std::string* why) {
  static std::once_flag once;
  static ICalAPI api{};
  static bool ok = false;
  static std::string reason;
  std::call_once(once, [] {
    // The package is named: a user who sees the error has not got it.
    constexpr std::string_view kPackage = "; install libical3";
    void* lib = library::Open("libical.so.3", "libical", reason);
    if (lib == nullptr) {
      reason += kPackage;
      return;
    }
    using library::Bind;
    // The chain stops at the first symbol that does not bind, which can leave the table partly
    // filled. That is why the result depends on ok and not on single pointers.
    ok = Bind(lib, "icalcomponent_new_vcalendar", api.component_new_vcalendar) &&
         Bind(lib, "icalcomponent_new_vevent", api.component_new_vevent) &&
         Bind(lib, "icalcomponent_new_valarm", api.component_new_valarm) &&
         Bind(lib, "icalcomponent_add_property", api.component_add_property) &&
         Bind(lib, "icalcomponent_as_ical_string_r", api.component_as_ical_string_r) &&
         Bind(lib, "icalcomponent_free", api.component_free) &&
         Bind(lib, "icalproperty_as_ical_string_r", api.property_as_ical_string_r) &&
         Bind(lib, "icalproperty_free", api.property_free) &&
         Bind(lib, "icalproperty_new_version", api.property_new_version) &&
         Bind(lib, "icalproperty_new_prodid", api.property_new_prodid) &&
         Bind(lib, "icalproperty_new_calscale", api.property_new_calscale) &&
         Bind(lib, "icalproperty_new_dtstamp", api.property_new_dtstamp) &&
         Bind(lib, "icalproperty_new_dtstart", api.property_new_dtstart) &&
         Bind(lib, "icalproperty_new_dtend", api.property_new_dtend) &&
         Bind(lib, "icalproperty_new_summary", api.property_new_summary) &&
         Bind(lib, "icalproperty_new_description", api.property_new_description) &&
         Bind(lib, "icalproperty_new_location", api.property_new_location) &&
         Bind(lib, "icalproperty_new_transp", api.property_new_transp) &&
         Bind(lib, "icalproperty_new_action", api.property_new_action) &&
         Bind(lib, "icalproperty_new_trigger", api.property_new_trigger) &&
         Bind(lib, "icaltime_null_date", api.time_null_date) &&
         Bind(lib, "icaltime_null_time", api.time_null_time) &&
         Bind(lib, "icaltime_from_timet_with_zone", api.time_from_timet_with_zone) &&
         Bind(lib, "icaltimezone_get_utc_timezone", api.timezone_get_utc_timezone) &&
         Bind(lib, "icaldurationtype_from_int", api.durationtype_from_int) &&
         Bind(lib, "icalerror_strerror", api.error_strerror) &&
         Bind(lib, "icalerrno_return", api.errno_return);
    // Replaces whatever reason held, so the caller gets one message whichever symbol failed.
    if (!ok) reason = "cannot load libical: a function is missing" + std::string(kPackage);
  });
  // The reason is copied out on failure only: after a success the caller's string is as it was,
  // and a null why is accepted.
  if (!ok && why != nullptr) *why = reason;
  return ok ? &api : nullptr;
}

}  // namespace vesk::reports
