/*
 * Checks the time type: an instant in nanoseconds paired with a zone that decides how it reads as
 * a date and clock. The tests cover formatting and parsing of RFC 3339 stamps, saturation at the
 * ends of the supported range, and calendar arithmetic across clock changes. Two of them compare
 * against an independent source, the date library for civil fields and the zone database for the
 * system's local zone. Some tests set the process-wide local zone or TZ, so a test that depends on
 * the local zone sets its own first.
 */
#include "model/time.hpp"

#include <date/date.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace vesk::model {
namespace {

// The name must be in the zone database: the check records a failure without stopping, and the
// value is dereferenced next.
Zone mustZone(const char* name) {
  auto z = Zone::Load(name);
  EXPECT_TRUE(z.has_value()) << name;
  return *z;
}

TEST(Time, FormatsRFC3339InItsOwnZone) {
  Zone moscow = mustZone("Europe/Moscow");
  // The nanoseconds are part of the instant but do not appear in the formatted stamp. Changing the
  // zone keeps the instant and changes only how it reads.
  Time t = Time::Date(2026, 12, 14, 19, 24, 18, 123456789, moscow);
  EXPECT_EQ(t.FormatRFC3339(), "2026-12-14T19:24:18+03:00");
  EXPECT_EQ(t.UTC().FormatRFC3339(), "2026-12-14T16:24:18Z");
  EXPECT_EQ(t.In(mustZone("America/New_York")).FormatRFC3339(), "2026-12-14T11:24:18-05:00");
  // The minus sign covers hours and minutes together, -34200 seconds, and must print as -09:30:
  // 16:24 UTC becomes 06:54.
  EXPECT_EQ(t.In(Zone::Fixed(-(9 * 3600 + 30 * 60))).FormatRFC3339(), "2026-12-14T06:54:18-09:30");
  EXPECT_EQ(t.DateString(), "2026-12-14");
}

TEST(Time, ParsesStampsAndPicksTheZone) {
  Zone::SetLocal(mustZone("Europe/Moscow"));
  struct Case {
    const char* text;
    bool ok;
    const char* roundTrip;
    // True when the stamp's offset equals the local zone's offset at that instant, here +03:00 for
    // Moscow. Such a time gets the real local zone with its rules; another offset keeps its own
    // zone so that it prints back unchanged.
    bool local;
  } cases[] = {
      {"2026-12-14T19:24:18+03:00", true, "2026-12-14T19:24:18+03:00", true},
      {"2026-12-14T16:24:18Z", true, "2026-12-14T16:24:18Z", false},
      {"2026-12-14T11:24:18-05:00", true, "2026-12-14T11:24:18-05:00", false},
      {"2026-12-14T19:24:18.5+03:00", true, "2026-12-14T19:24:18+03:00", true},
      {"2026-12-14 19:24:18+03:00", false, "", false},
      {"2026-02-30T10:00:00Z", false, "", false},
      {"2024-02-29T10:00:00Z", true, "2024-02-29T10:00:00Z", false},
      {"2000-02-29T10:00:00Z", true, "2000-02-29T10:00:00Z", false},
      {"2023-02-29T10:00:00Z", false, "", false},
      {"1900-02-29T10:00:00Z", false, "", false},
      {"2026-04-31T10:00:00Z", false, "", false},
      {"2026-12-31T10:00:00Z", true, "2026-12-31T10:00:00Z", false},
      {"2026-12-14T19:24:18", false, "", false},
      {"garbage", false, "", false},
      {"", false, "", false},
  };
  for (const auto& c : cases) {
    auto r = Time::ParseRFC3339(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    // A failed parse holds no value, so the checks below must not touch it.
    if (!c.ok) continue;
    EXPECT_EQ(r->FormatRFC3339(), c.roundTrip) << c.text;
    EXPECT_EQ(r->zone() == Zone::Local(), c.local) << c.text;
  }
}

// The nanosecond clock ends in 1677 and 2262: a stamp beyond is unreadable,
// never wrapped round into another century.
TEST(Time, StampsOutsideTheClocksRangeDoNotParse) {
  // What parses is limited to the whole UTC years 1678 to 2261, a little narrower than the counter
  // itself: 2262-04-11T23:47:16Z would still fit in 64 bits but must fail. The limit applies after
  // the offset, so a stamp written in 1678 or 2261 can still fall outside.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2300-01-01T00:00:00Z", false},
      {"2262-04-11T23:47:16Z", false},
      {"9999-12-31T23:59:59+14:00", false},
      {"1677-09-21T00:12:44Z", false},
      {"0000-01-01T00:00:00Z", false},
      {"1678-01-01T00:00:00+00:01", false},  // 1677-12-31T23:59Z
      {"2261-12-31T23:59:59-00:01", false},  // 2262-01-01T00:00:59Z
      {"1678-01-01T00:00:00Z", true},
      {"2261-12-31T23:59:59.999999999Z", true},
  };
  for (const auto& c : cases) {
    auto r = Time::ParseRFC3339(c.text);
    EXPECT_EQ(r.has_value(), c.ok) << c.text;
    if (c.ok) {
      // The first 19 characters run up to the seconds, which leaves out the fraction that
      // formatting drops.
      EXPECT_EQ(r->UTC().FormatRFC3339().substr(0, 19), std::string(c.text).substr(0, 19));
    } else {
      EXPECT_NE(r.error().message().find(c.text), std::string::npos) << r.error().message();
    }
  }
}

TEST(Time, ArithmeticSaturatesAtTheEndsOfTheRange) {
  const Zone utc = Zone::UTC();
  EXPECT_EQ(Time::Date(3000, 1, 1, 0, 0, 0, 0, utc).instant(), LatestInstant());
  EXPECT_EQ(Time::Date(1000, 1, 1, 0, 0, 0, 0, utc).instant(), EarliestInstant());
  // The day and month arguments may be any int. Carrying them into years must not overflow on the
  // way, so the sums need a wider type or an early clamp.
  EXPECT_EQ(Time::Date(2026, 1, 2147483647, 0, 0, 0, 0, utc).instant(), LatestInstant());
  EXPECT_EQ(Time::Date(-2147483647, -2147483647, 1, 0, 0, 0, 0, utc).instant(), EarliestInstant());

  // At +14:00 this zone's wall clock runs furthest ahead, so the latest instant already reads as
  // the next year there.
  const Time late = Time::Date(2261, 12, 1, 0, 0, 0, 0, mustZone("Pacific/Kiritimati"));
  EXPECT_EQ(late.AddDays(100).instant(), LatestInstant());
  EXPECT_EQ(late.AddDate(0, 1200, 0).instant(), LatestInstant());
  EXPECT_EQ(late.Add(Nanos::max()).instant(), LatestInstant());
  EXPECT_EQ(late.AddDays(100).Year(), 2262);  // the last instant still reads, at +14:00

  const Time early = Time::Date(1678, 1, 5, 0, 0, 0, 0, mustZone("America/New_York"));
  EXPECT_EQ(early.AddDays(-30).instant(), EarliestInstant());
  EXPECT_EQ(early.Add(Nanos::min()).instant(), EarliestInstant());

  // 584 years apart is more than a nanosecond count can say.
  const Time first(EarliestInstant(), utc), last(LatestInstant(), utc);
  EXPECT_EQ(last - first, Nanos::max());
  EXPECT_EQ(first - last, Nanos::min());
  // Close to the end of the range, a difference that fits is still exact; only the ones that do
  // not fit saturate.
  EXPECT_EQ(last - last.Add(-std::chrono::hours(1)), std::chrono::hours(1));
}

// Random and mutated stamps: every parse ends, and what parses lies in range
// and writes out to a stamp that reads back as the same second.
TEST(Time, RandomStampsParseIntoTheRangeOrFail) {
  Zone::SetLocal(mustZone("Europe/Moscow"));
  // A fixed seed makes a failing run repeat with the same stamps.
  std::mt19937 rng(777);
  // The seeds sit on the edges: both ends of the range, a leap day, a fraction and a lowercase z.
  // The third is beyond the range as written, since -11:30 carries it into 2262, and comes back in
  // only through an edit.
  const std::string seeds[] = {"2026-12-14T19:24:18+03:00", "1678-01-01T00:00:00Z",
                               "2261-12-31T23:59:59.5-11:30", "2024-02-29T12:00:00z"};
  const std::string alphabet = "0123456789-+:TtZz.,9 \xff";
  int parsed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[rng() % std::size(seeds)];
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
      // May equal the length, which is a valid place to insert but not to replace or erase, hence
      // the guards in those two branches.
      size_t at = rng() % (text.size() + 1);
      switch (rng() % 3) {
        case 0:
          if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          // Half the insertions use characters that occur in stamps, to get past the first checks;
          // the rest are arbitrary bytes, including zero.
          text.insert(at, 1,
                      rng() % 2 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng()));
          break;
        default:
          if (at < text.size()) text.erase(at, 1);
      }
    }
    auto r = Time::ParseRFC3339(text);
    if (!r) {
      EXPECT_FALSE(r.error().message().empty());
      continue;
    }
    ++parsed;
    EXPECT_GE(r->instant(), EarliestInstant()) << text;
    EXPECT_LE(r->instant(), LatestInstant()) << text;
    auto again = Time::ParseRFC3339(r->FormatRFC3339());
    ASSERT_TRUE(again.has_value()) << text << " -> " << r->FormatRFC3339();
    // Formatting drops the fraction, so only whole seconds can match. Floor is used because
    // instants before 1970 are negative, and truncation would round them up to the next second.
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(again->instant()),
              std::chrono::floor<std::chrono::seconds>(r->instant()))
        << text;
    // Stops at the first bad stamp instead of repeating a failure thousands of times.
    if (HasFailure()) return;
  }
  // Without this the test would also pass if the parser rejected everything.
  EXPECT_GT(parsed, 0);
}

// A time's fields are read with plain day arithmetic; the calendar library
// is the reference, across the whole range, before and after 1970, in zones
// east and west, with fractions of a second.
TEST(Time, FieldsAgreeWithTheCalendarLibrary) {
  const Zone zones[] = {Zone::UTC(), Zone::Fixed(-(11 * 3600 + 30 * 60)), Zone::Fixed(14 * 3600),
                        mustZone("Europe/Moscow")};
  std::mt19937_64 rng(2026);
  const int64_t first = EarliestInstant().time_since_epoch().count();
  const int64_t last = LatestInstant().time_since_epoch().count();
  // The ends of the range, the epoch and its neighbours by one nanosecond, the last nanosecond of
  // 1970-01-01, and exactly one day before the epoch: the places where rounding to a day tends to
  // go wrong.
  std::vector<int64_t> instants = {first, last, 0, -1, 1, 86'399'999'999'999, -86'400'000'000'000};
  for (int i = 0; i < 20000; ++i) {
    // The range is wider than a signed 64-bit difference can hold, so the span and the offset from
    // first are computed unsigned, where wrapping is defined, and cast back at the end.
    const uint64_t span = static_cast<uint64_t>(last) - static_cast<uint64_t>(first);
    instants.push_back(static_cast<int64_t>(static_cast<uint64_t>(first) + rng() % span));
  }
  for (const Zone& zone : zones) {
    for (const int64_t ns : instants) {
      const Time t(Instant{Nanos(ns)}, zone);
      const LocalTime local = zone.ToLocal(t.instant());
      // Floor, not truncation, so that a time before 1970 belongs to the day it falls in and the
      // remainder, local - day, is never negative.
      const auto day = date::floor<date::days>(local);
      const date::year_month_day ymd{day};
      const date::hh_mm_ss<Nanos> clock{local - day};
      const CivilTime c = t.Civil();
      SCOPED_TRACE(ns);
      ASSERT_EQ(c.year, static_cast<int>(ymd.year()));
      ASSERT_EQ(c.month, static_cast<int>(static_cast<unsigned>(ymd.month())));
      ASSERT_EQ(c.day, static_cast<int>(static_cast<unsigned>(ymd.day())));
      ASSERT_EQ(c.hour, clock.hours().count());
      ASSERT_EQ(c.minute, clock.minutes().count());
      ASSERT_EQ(c.second, clock.seconds().count());
      ASSERT_EQ(c.nanosecond, clock.subseconds().count());
      // Sunday is 0 in this encoding, and the weekday field must follow it.
      ASSERT_EQ(c.weekday, static_cast<int>(date::weekday{day}.c_encoding()));
    }
  }
}

TEST(Time, CalendarArithmeticAcrossAClockChange) {
  Zone ny = mustZone("America/New_York");
  // 2026-03-08 02:00 local: clocks jump to 03:00.
  Time evening = Time::Date(2026, 3, 7, 22, 30, 0, 0, ny);
  // Adding a day moves the date and keeps the wall time at 22:30, so only 23 real hours pass.
  // Adding 24 hours would give 23:30.
  Time next = evening.AddDays(1);
  EXPECT_EQ(next.FormatRFC3339(), "2026-03-08T22:30:00-04:00");
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::hours>(next - evening).count(), 23);
  // Midnight comes before the 02:00 jump, so it still carries the winter offset although the
  // evening of the same day does not.
  EXPECT_EQ(evening.AddDays(1).DateOnly().FormatRFC3339(), "2026-03-08T00:00:00-05:00");
  // Normalisation as a calendar does it.
  EXPECT_EQ(Time::Date(2026, 13, 1, 0, 0, 0, 0, ny).DateString(), "2027-01-01");
  EXPECT_EQ(Time::Date(2026, 3, 0, 0, 0, 0, 0, ny).DateString(), "2026-02-28");
  EXPECT_EQ(Time::Date(2026, 1, 31, 0, 0, 0, 0, ny).AddDate(0, 1, 0).DateString(), "2026-03-03");
  EXPECT_EQ(Time::Date(2026, 12, 15, 0, 0, 0, 0, ny).Weekday(), 2);  // Tuesday
}

TEST(Time, CalendarDaysBetweenCountsDatesNotHours) {
  Zone ny = mustZone("America/New_York");
  struct Case {
    // The two times may be in different zones. In the last case both fall on 11 May in UTC, yet
    // the first reads as 10 May in New York, so the answer is 1. A later first date gives a
    // negative count.
    Time from, to;
    int days;
  } cases[] = {
      // Midnight to midnight across the spring change is 23 hours, still a day.
      {Time::Date(2026, 3, 8, 0, 0, 0, 0, ny), Time::Date(2026, 3, 9, 0, 0, 0, 0, ny), 1},
      {Time::Date(2026, 3, 7, 23, 0, 0, 0, ny), Time::Date(2026, 3, 9, 0, 0, 0, 0, ny), 2},
      // Autumn: 25 hours, one day.
      {Time::Date(2026, 11, 1, 0, 0, 0, 0, ny), Time::Date(2026, 11, 2, 0, 0, 0, 0, ny), 1},
      {Time::Date(2026, 12, 31, 23, 59, 0, 0, ny), Time::Date(2027, 1, 1, 0, 0, 0, 0, ny), 1},
      {Time::Date(2026, 5, 10, 8, 0, 0, 0, ny), Time::Date(2026, 5, 10, 20, 0, 0, 0, ny), 0},
      {Time::Date(2026, 5, 10, 0, 0, 0, 0, ny), Time::Date(2026, 5, 3, 0, 0, 0, 0, ny), -7},
      // Each date read in its own zone.
      {Time::Date(2026, 5, 10, 23, 0, 0, 0, ny), Time::Date(2026, 5, 11, 3, 0, 0, 0, ny).UTC(), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalendarDaysBetween(c.from, c.to), c.days)
        << c.from.FormatRFC3339() << " .. " << c.to.FormatRFC3339();
  }
}

// The local zone comes from the C library; it must agree with the zone
// database on offsets and on wall times skipped or repeated by a clock change.
TEST(Time, SystemLocalZoneAgreesWithTheZoneDatabase) {
  const char* old = std::getenv("TZ");
  // Copied before the variable is changed, because the pointer from getenv may no longer be valid
  // after setenv.
  std::string saved = old != nullptr ? old : "";
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  // Must come after setenv and tzset, so that the C library already works by the New York rules.
  Zone system = Zone::System();
  Zone ny = mustZone("America/New_York");
  struct {
    int month, day, hour, minute;
  } walls[] = {
      {1, 15, 12, 0},  // winter
      {7, 15, 12, 0},  // summer
      {3, 8, 2, 30},   // skipped by the spring change
      {11, 1, 1, 30},  // repeated by the autumn change
      {11, 1, 0, 0},   // midnight before it
      {3, 8, 0, 0},    // midnight of the short day
  };
  for (auto w : walls) {
    Time a = Time::Date(2026, w.month, w.day, w.hour, w.minute, 0, 0, system);
    // For the skipped 02:30 and the repeated 01:30 there is no single right instant, so what
    // matters is that both kinds of zone settle on the same one.
    Time b = Time::Date(2026, w.month, w.day, w.hour, w.minute, 0, 0, ny);
    EXPECT_EQ(a.instant(), b.instant()) << w.month << "/" << w.day << " " << w.hour;
    EXPECT_EQ(a.FormatRFC3339(), b.FormatRFC3339());
    EXPECT_EQ(a.AddDays(1).FormatRFC3339(), b.AddDays(1).FormatRFC3339());
  }
  // An unset TZ is removed again rather than set to an empty string, since the C library treats
  // the two differently. Later tests in the process depend on this.
  if (old != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  Zone::System();  // forget spans computed under the test's TZ
}

TEST(Time, ZeroValueAndUnknownZone) {
  Time zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_FALSE(Time::Now().IsZero());
  // An unknown name is reported as an empty result, so callers must check before using the zone.
  EXPECT_FALSE(Zone::Load("Mars/Olympus").has_value());
  EXPECT_TRUE(Zone::Load("")->IsUTC());
}

}  // namespace
}  // namespace vesk::model
