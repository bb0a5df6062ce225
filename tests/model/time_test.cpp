#include "model/time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vesk::model {
namespace {

Zone mustZone(const char* name) {
  auto z = Zone::Load(name);
  EXPECT_TRUE(z.ok()) << name;
  return z.value;
}

TEST(Time, FormatsRFC3339InItsOwnZone) {
  Zone moscow = mustZone("Europe/Moscow");
  Time t = Time::Date(2026, 12, 14, 19, 24, 18, 123456789, moscow);
  EXPECT_EQ(t.FormatRFC3339(), "2026-12-14T19:24:18+03:00");
  EXPECT_EQ(t.UTC().FormatRFC3339(), "2026-12-14T16:24:18Z");
  EXPECT_EQ(t.In(mustZone("America/New_York")).FormatRFC3339(), "2026-12-14T11:24:18-05:00");
  EXPECT_EQ(t.In(Zone::Fixed(-(9 * 3600 + 30 * 60))).FormatRFC3339(), "2026-12-14T06:54:18-09:30");
  EXPECT_EQ(t.DateString(), "2026-12-14");
}

TEST(Time, ParsesStampsAndPicksTheZone) {
  Zone::SetLocal(mustZone("Europe/Moscow"));
  struct Case {
    const char* text;
    bool ok;
    const char* roundTrip;
    bool local;
  } cases[] = {
      {"2026-12-14T19:24:18+03:00", true, "2026-12-14T19:24:18+03:00", true},
      {"2026-12-14T16:24:18Z", true, "2026-12-14T16:24:18Z", false},
      {"2026-12-14T11:24:18-05:00", true, "2026-12-14T11:24:18-05:00", false},
      {"2026-12-14T19:24:18.5+03:00", true, "2026-12-14T19:24:18+03:00", true},
      {"2026-12-14 19:24:18+03:00", false, "", false},
      {"2026-02-30T10:00:00Z", false, "", false},
      {"2026-12-14T19:24:18", false, "", false},
      {"garbage", false, "", false},
      {"", false, "", false},
  };
  for (const auto& c : cases) {
    auto r = Time::ParseRFC3339(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(r.value.FormatRFC3339(), c.roundTrip) << c.text;
    EXPECT_EQ(r.value.zone() == Zone::Local(), c.local) << c.text;
  }
}

TEST(Time, CalendarArithmeticAcrossAClockChange) {
  Zone ny = mustZone("America/New_York");
  // 2026-03-08 02:00 local: clocks jump to 03:00.
  Time evening = Time::Date(2026, 3, 7, 22, 30, 0, 0, ny);
  Time next = evening.AddDays(1);
  EXPECT_EQ(next.FormatRFC3339(), "2026-03-08T22:30:00-04:00");
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::hours>(next.Sub(evening)).count(), 23);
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
    EXPECT_EQ(CalendarDaysBetween(c.from, c.to), c.days) << c.from.FormatRFC3339() << " .. " << c.to.FormatRFC3339();
  }
}

// The local zone comes from the C library; it must agree with the zone
// database on offsets and on wall times skipped or repeated by a clock change.
TEST(Time, SystemLocalZoneAgreesWithTheZoneDatabase) {
  const char* old = std::getenv("TZ");
  std::string saved = old != nullptr ? old : "";
  ::setenv("TZ", "America/New_York", 1);
  ::tzset();
  Zone system = Zone::System();
  Zone ny = mustZone("America/New_York");
  struct {
    int month, day, hour, minute;
  } walls[] = {
      {1, 15, 12, 0},   // winter
      {7, 15, 12, 0},   // summer
      {3, 8, 2, 30},    // skipped by the spring change
      {11, 1, 1, 30},   // repeated by the autumn change
      {11, 1, 0, 0},    // midnight before it
      {3, 8, 0, 0},     // midnight of the short day
  };
  for (auto w : walls) {
    Time a = Time::Date(2026, w.month, w.day, w.hour, w.minute, 0, 0, system);
    Time b = Time::Date(2026, w.month, w.day, w.hour, w.minute, 0, 0, ny);
    EXPECT_EQ(a.instant(), b.instant()) << w.month << "/" << w.day << " " << w.hour;
    EXPECT_EQ(a.FormatRFC3339(), b.FormatRFC3339());
    EXPECT_EQ(a.AddDays(1).FormatRFC3339(), b.AddDays(1).FormatRFC3339());
  }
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
  EXPECT_FALSE(Zone::Load("Mars/Olympus").ok());
  EXPECT_TRUE(Zone::Load("").value.IsUTC());
}

}  // namespace
}  // namespace vesk::model
