#pragma once
// An instant that carries its zone, as the whole program uses it: stored as
// RFC 3339 text without fractions, compared on calendar days in its own zone.

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace date {
struct local_t;
}  // namespace date

namespace vesk::model {

class ZoneRules;

using Nanos = std::chrono::nanoseconds;
using Instant = std::chrono::time_point<std::chrono::system_clock, Nanos>;
using LocalTime = std::chrono::time_point<date::local_t, Nanos>;

// The instants a Time deals in: 1678-01-01T00:00:00Z up to, not including,
// 2262-01-01T00:00:00Z, inside the nanosecond clock's own range (about
// 1677-09 to 2262-04) with room for any zone offset. A stamp outside does not
// parse, and calendar and clock arithmetic saturate at the ends instead of
// overflowing.
Instant EarliestInstant();
Instant LatestInstant();  // the last nanosecond of the range

// A time zone: UTC, a zone of the system database, or a fixed offset
// (what a parsed stamp carries when its offset is not the local zone's).
class Zone {
 public:
  Zone() = default;  // UTC

  static Zone UTC() { return Zone(); }
  static Zone Fixed(int offsetSeconds);
  // The process's local zone (see SetLocal): the C library's, which honours
  // TZ and /etc/localtime without loading the whole zone database.
  static Zone Local();
  // Looks a zone up by name: "" and "UTC" give UTC, "Local" the local zone.
  static Result<Zone> Load(std::string_view name);
  // Pins the local zone (tests, or a caller that knows better than the system).
  static void SetLocal(Zone zone);

  bool IsUTC() const { return tz_ == nullptr && offset_ == 0 && !system_; }
  std::string Name() const;
  int OffsetAt(Instant at) const;  // seconds east of UTC
  LocalTime ToLocal(Instant at) const;
  // A wall-clock time in this zone to an instant; a time skipped by a clock
  // change moves forward past the gap, an ambiguous one takes the earlier.
  Instant FromLocal(LocalTime local) const;

  friend bool operator==(const Zone& a, const Zone& b) {
    return a.tz_ == b.tz_ && a.offset_ == b.offset_ && a.system_ == b.system_;
  }

  // The C library's local time (what Local is unless pinned).
  static Zone System();

 private:
  const ZoneRules* tz_ = nullptr;  // a zone of the system database
  int offset_ = 0;
  bool system_ = false;  // the C library's local time
};

// A time's calendar and clock fields, read in its zone.
struct CivilTime {
  int year, month, day, hour, minute, second;
  int64_t nanosecond;
  int weekday;  // 0 Sunday .. 6 Saturday
};

class Time {
 public:
  Time() = default;  // the zero value: unset
  Time(Instant at, Zone zone) : at_(at), zone_(zone), set_(true) {}

  // The current instant in the local zone.
  static Time Now();
  // Calendar fields in a zone, normalised like a calendar: month 13 is January
  // of the next year, day 0 the last day of the month before, and so on.
  // Held to the range above.
  static Time Date(int year, int month, int day, int hour, int minute, int second,
                   int64_t nanosecond, Zone zone);
  // RFC 3339 ("2026-12-14T19:24:18+03:00", "...Z"); fractions are accepted.
  // An instant outside the range above is an error.
  // A stamp whose offset is the local zone's at that instant comes back in
  // the local zone, "Z" in UTC, any other offset as a fixed zone.
  static Result<Time> ParseRFC3339(std::string_view text);

  bool IsZero() const { return !set_; }
  Instant instant() const { return at_; }
  const Zone& zone() const { return zone_; }

  Time In(Zone zone) const { return Time(at_, zone); }
  Time UTC() const { return In(Zone::UTC()); }
  Time Local() const { return In(Zone::Local()); }

  // RFC 3339 without fractions; offset 0 is written as "Z".
  std::string FormatRFC3339() const;
  // "YYYY-MM-DD" in the time's own zone.
  std::string DateString() const;

  // All fields at once; cheaper than asking for several one by one.
  CivilTime Civil() const { return fields(); }
  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int64_t Nanosecond() const;
  int Weekday() const;  // 0 Sunday .. 6 Saturday
  int OffsetSeconds() const { return zone_.OffsetAt(at_); }

  // Midnight at the start of this time's calendar day, in its zone.
  Time DateOnly() const;
  // Calendar arithmetic on the wall clock: one day across a clock change is
  // still one day (the same wall time on the next date).
  Time AddDate(int years, int months, int days) const;
  Time AddDays(int days) const { return AddDate(0, 0, days); }
  // Saturates at the ends of the range.
  Time Add(Nanos d) const;
  // The difference of the instants, saturated at the ends of Nanos.
  friend Nanos operator-(const Time& a, const Time& b);

  // Order of the instants alone: the same instant in two zones is equivalent
  // but not equal, hence weak.
  friend std::weak_ordering operator<=>(const Time& a, const Time& b) { return a.at_ <=> b.at_; }
  // Same calendar date (year, month, day) as read in each time's own zone.
  bool SameDate(const Time& o) const;

  // Exact identity: instant, zone and set-ness.
  friend bool operator==(const Time& a, const Time& b) {
    return a.set_ == b.set_ && a.at_ == b.at_ && a.zone_ == b.zone_;
  }

 private:
  using Fields = CivilTime;
  Fields fields() const;

  Instant at_{};
  Zone zone_{};
  bool set_ = false;
};

// Calendar days from from's date to to's date, each date read in its own
// zone; a day shortened by a clock change still counts as a whole day.
int CalendarDaysBetween(const Time& from, const Time& to);

// Seconds-precision stamp helpers for storage.
inline std::string FormatStamp(const Time& t) { return t.FormatRFC3339(); }

}  // namespace vesk::model
