#include "model/time.hpp"

#include <date/date.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

#include "model/zoneinfo.hpp"

namespace vesk::model {
namespace {

using namespace std::chrono;

// Days from 1970-01-01 to a proleptic Gregorian date, for any year an int
// holds (H. Hinnant's days_from_civil), without the date library's year limits.
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

struct CivilDate {
  int64_t year;
  int month, day;
};

// The inverse: a proleptic Gregorian date from days since 1970-01-01
// (civil_from_days), so reading a time's fields needs no library call.
constexpr CivilDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kEarliestSeconds = daysFromCivil(1678, 1, 1) * kSecondsPerDay;
constexpr int64_t kEndSeconds = daysFromCivil(2262, 1, 1) * kSecondsPerDay;  // excluded
constexpr int64_t kNanosPerSecond = 1'000'000'000;
static_assert(kEarliestSeconds >
              std::numeric_limits<int64_t>::min() / kNanosPerSecond + kSecondsPerDay);
static_assert(kEndSeconds < std::numeric_limits<int64_t>::max() / kNanosPerSecond - kSecondsPerDay);

constexpr Instant kEarliest{Nanos(kEarliestSeconds * kNanosPerSecond)};
constexpr Instant kLatest{Nanos(kEndSeconds * kNanosPerSecond - 1)};

Instant clampInstant(Instant at) { return std::clamp(at, kEarliest, kLatest); }

std::mutex localMu;
std::atomic<bool> localSet{false};
Zone localZone;

Zone detectLocal() {
  // "UTC" spelled out needs no zone data at all.
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    std::string_view name(tz);
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (name == "UTC" || name == "UTC0" || name == "Etc/UTC") return Zone::UTC();
  }
  tzset();
  return Zone::System();
}

// Writes at least width digits of a value (a negative one as 0) and returns
// the end: stamps are written into a small buffer, then copied once.
char* putDigits(char* p, int value, int width) {
  char digits[12];
  int n = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 11);
  for (int i = n; i < width; ++i) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

// Two digits of a field that has two (month, day, clock, offset parts).
char* putTwo(char* p, int value) {
  if (value < 0 || value > 99) return putDigits(p, value, 2);
  *p++ = static_cast<char>('0' + value / 10);
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

char* putDate(char* p, const CivilTime& f) {
  if (f.year < 0) *p++ = '-';
  p = putDigits(p, f.year < 0 ? -f.year : f.year, 4);
  *p++ = '-';
  p = putTwo(p, f.month);
  *p++ = '-';
  return putTwo(p, f.day);
}

// The C library's offset at a second: a full conversion, so the result is
// kept per thread for the span around it in which the offset stays the same.
int libcOffset(int64_t secs) {
  time_t t = static_cast<time_t>(secs);
  struct tm parts {};
  if (localtime_r(&t, &parts) == nullptr) return 0;
  return static_cast<int>(parts.tm_gmtoff);
}

// Bumped whenever a system zone is made, so spans computed under an earlier
// TZ are not trusted after tzset.
std::atomic<unsigned> systemGeneration{0};

int systemOffset(int64_t secs) {
  // Clock changes are weeks apart, so a week on either side with the same
  // offset has none in between; otherwise the change is found to the second.
  constexpr int64_t kReach = 7 * 86400;
  struct Span {
    int64_t lo = 1, hi = 0;  // [lo, hi), empty at first
    int offset = 0;
    unsigned generation = 0;
  };
  // A few spans, as stamps of different weeks interleave (created, updated).
  thread_local Span spans[4];
  thread_local unsigned next = 0;
  const unsigned generation = systemGeneration.load(std::memory_order_relaxed);
  for (const Span& span : spans) {
    if (secs >= span.lo && secs < span.hi && span.generation == generation) return span.offset;
  }

  const int off = libcOffset(secs);
  int64_t lo = secs - kReach, hi = secs + kReach;
  if (libcOffset(lo) != off) {
    int64_t bad = lo, good = secs;  // offset differs at bad, equals at good
    while (good - bad > 1) {
      int64_t mid = bad + (good - bad) / 2;
      (libcOffset(mid) == off ? good : bad) = mid;
    }
    lo = good;
  }
  if (libcOffset(hi) != off) {
    int64_t good = secs, bad = hi;
    while (bad - good > 1) {
      int64_t mid = good + (bad - good) / 2;
      (libcOffset(mid) == off ? good : bad) = mid;
    }
    hi = bad;
  }
  spans[next] = Span{lo, hi, off, generation};
  next = (next + 1) % 4;
  return off;
}

int twoDigits(std::string_view s, size_t pos, bool& ok) {
  if (pos + 2 > s.size()) {
    ok = false;
    return 0;
  }
  char a = s[pos], b = s[pos + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') {
    ok = false;
    return 0;
  }
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

Instant EarliestInstant() { return kEarliest; }
Instant LatestInstant() { return kLatest; }

Zone Zone::System() {
  systemGeneration.fetch_add(1, std::memory_order_relaxed);
  Zone z;
  z.system_ = true;
  return z;
}

Zone Zone::Fixed(int offsetSeconds) {
  Zone z;
  z.offset_ = offsetSeconds;
  return z;
}

Zone Zone::Local() {
  // Read on every stamp parsed: no lock once the zone is known.
  if (localSet.load(std::memory_order_acquire)) return localZone;
  std::lock_guard lock(localMu);
  if (!localSet.load(std::memory_order_relaxed)) {
    localZone = detectLocal();
    localSet.store(true, std::memory_order_release);
  }
  return localZone;
}

void Zone::SetLocal(Zone zone) {
  // Meant for start-up and tests, before other threads read the zone.
  std::lock_guard lock(localMu);
  localZone = zone;
  localSet.store(true, std::memory_order_release);
}

Result<Zone> Zone::Load(std::string_view name) {
  if (name.empty() || name == "UTC") return Zone::UTC();
  if (name == "Local") return Zone::Local();
  const ZoneRules* rules = ZoneRules::Find(name);
  if (rules == nullptr) {
    return Error::New("unknown time zone " + std::string(name), Error::Code::NotFound);
  }
  Zone z;
  z.tz_ = rules;
  return z;
}

std::string Zone::Name() const {
  if (tz_ != nullptr) return tz_->Name();
  if (system_) return "Local";
  if (offset_ == 0) return "UTC";
  char buf[16];
  int off = offset_ < 0 ? -offset_ : offset_;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_ < 0 ? '-' : '+', off / 3600,
                (off / 60) % 60);
  return buf;
}

int Zone::OffsetAt(Instant at) const {
  if (system_) return systemOffset(std::chrono::floor<seconds>(at).time_since_epoch().count());
  if (tz_ == nullptr) return offset_;
  return tz_->OffsetAt(floor<seconds>(at).time_since_epoch().count());
}

LocalTime Zone::ToLocal(Instant at) const {
  return LocalTime{at.time_since_epoch() + seconds(OffsetAt(at))};
}

Instant Zone::FromLocal(LocalTime local) const {
  if (system_) {
    // Offsets in force a day before and a day after; a wall time valid under
    // both is ambiguous (take the earlier instant), under neither skipped (read
    // it with the offset before the gap, as for named zones).
    const Instant asUTC{Nanos(local.time_since_epoch())};
    const int before = OffsetAt(asUTC - hours(24)), after = OffsetAt(asUTC + hours(24));
    const Instant withBefore = asUTC - seconds(before), withAfter = asUTC - seconds(after);
    const bool beforeFits = OffsetAt(withBefore) == before;
    const bool afterFits = OffsetAt(withAfter) == after;
    if (beforeFits && afterFits) return std::min(withBefore, withAfter);
    if (afterFits) return withAfter;
    return withBefore;
  }
  if (tz_ == nullptr) return Instant{Nanos(local.time_since_epoch() - seconds(offset_))};
  const int64_t wall = floor<seconds>(local.time_since_epoch()).count();
  return Instant{Nanos(local.time_since_epoch() - seconds(tz_->OffsetForLocal(wall)))};
}

Time Time::Now() { return Time(time_point_cast<Nanos>(system_clock::now()), Zone::Local()); }

Time Time::Date(int year, int month, int day, int hour, int minute, int second, int64_t nanosecond,
                Zone zone) {
  // Normalise month into year, then let day and clock arithmetic carry the
  // rest, in 64-bit seconds: every int input fits, so nothing overflows
  // before the result is held to the range.
  int64_t y = year, m0 = int64_t{month} - 1;
  y += m0 / 12;
  m0 %= 12;
  if (m0 < 0) {
    m0 += 12;
    y -= 1;
  }
  int64_t secs = (daysFromCivil(y, m0 + 1, 1) + day - 1) * kSecondsPerDay + int64_t{hour} * 3600 +
                 int64_t{minute} * 60 + second + nanosecond / kNanosPerSecond;
  int64_t nanos = nanosecond % kNanosPerSecond;
  // A wall time beyond the range (give or take a day for the zone's offset)
  // lands on its end.
  if (secs < kEarliestSeconds + kSecondsPerDay) return Time(kEarliest, zone);
  if (secs >= kEndSeconds - kSecondsPerDay) return Time(kLatest, zone);
  LocalTime local{Nanos(secs * kNanosPerSecond + nanos)};
  return Time(clampInstant(zone.FromLocal(local)), zone);
}

Time Time::Add(Nanos d) const {
  int64_t sum = 0;
  if (__builtin_add_overflow(at_.time_since_epoch().count(), d.count(), &sum)) {
    return Time(d.count() < 0 ? kEarliest : kLatest, zone_);
  }
  return Time(clampInstant(Instant{Nanos(sum)}), zone_);
}

Nanos operator-(const Time& a, const Time& b) {
  int64_t diff = 0;
  if (__builtin_sub_overflow(a.at_.time_since_epoch().count(), b.at_.time_since_epoch().count(),
                             &diff)) {
    return a.at_ > b.at_ ? Nanos::max() : Nanos::min();
  }
  return Nanos(diff);
}

Time::Fields Time::fields() const {
  // Floor division throughout: a time before 1970 still has its seconds and
  // nanoseconds counted forward from the start of its day.
  const int64_t local = zone_.ToLocal(at_).time_since_epoch().count();
  int64_t secs = local / kNanosPerSecond, nanos = local % kNanosPerSecond;
  if (nanos < 0) {
    nanos += kNanosPerSecond;
    --secs;
  }
  int64_t days = secs / kSecondsPerDay, sinceMidnight = secs % kSecondsPerDay;
  if (sinceMidnight < 0) {
    sinceMidnight += kSecondsPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  Fields f{};
  f.year = static_cast<int>(date.year);
  f.month = date.month;
  f.day = date.day;
  f.hour = static_cast<int>(sinceMidnight / 3600);
  f.minute = static_cast<int>(sinceMidnight / 60 % 60);
  f.second = static_cast<int>(sinceMidnight % 60);
  f.nanosecond = nanos;
  // 1970-01-01 was a Thursday.
  f.weekday = static_cast<int>((days % 7 + 7 + 4) % 7);
  return f;
}

int Time::Year() const { return fields().year; }
int Time::Month() const { return fields().month; }
int Time::Day() const { return fields().day; }
int Time::Hour() const { return fields().hour; }
int Time::Minute() const { return fields().minute; }
int Time::Second() const { return fields().second; }
int64_t Time::Nanosecond() const { return fields().nanosecond; }
int Time::Weekday() const { return fields().weekday; }

std::string Time::FormatRFC3339() const {
  const Fields f = fields();
  const int off = zone_.OffsetAt(at_);
  char buf[48];
  char* p = putDate(buf, f);
  *p++ = 'T';
  p = putTwo(p, f.hour);
  *p++ = ':';
  p = putTwo(p, f.minute);
  *p++ = ':';
  p = putTwo(p, f.second);
  if (off == 0) {
    *p++ = 'Z';
  } else {
    const int a = off < 0 ? -off : off;
    *p++ = off < 0 ? '-' : '+';
    p = putTwo(p, a / 3600);
    *p++ = ':';
    p = putTwo(p, (a / 60) % 60);
  }
  return {buf, p};
}

std::string Time::DateString() const {
  char buf[24];
  return {buf, putDate(buf, fields())};
}

Time Time::DateOnly() const {
  Fields f = fields();
  return Date(f.year, f.month, f.day, 0, 0, 0, 0, zone_);
}

Time Time::AddDate(int years, int months, int daysToAdd) const {
  Fields f = fields();
  return Date(f.year + years, f.month + months, f.day + daysToAdd, f.hour, f.minute, f.second,
              f.nanosecond, zone_);
}

bool Time::SameDate(const Time& o) const {
  Fields a = fields(), b = o.fields();
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

int CalendarDaysBetween(const Time& from, const Time& to) {
  const CivilTime a = from.Civil(), b = to.Civil();
  return static_cast<int>(daysFromCivil(b.year, b.month, b.day) -
                          daysFromCivil(a.year, a.month, a.day));
}

Result<Time> Time::ParseRFC3339(std::string_view s) {
  auto fail = [&] {
    return Error::New("parsing time \"" + std::string(s) + "\": not an RFC 3339 time stamp");
  };
  bool ok = true;
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() < 20) return fail();
  for (int i = 0; i < 4; ++i)
    if (s[i] < '0' || s[i] > '9') return fail();
  int year = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
  if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' || s[16] != ':')
    return fail();
  int month = twoDigits(s, 5, ok), day = twoDigits(s, 8, ok);
  int hour = twoDigits(s, 11, ok), minute = twoDigits(s, 14, ok), second = twoDigits(s, 17, ok);
  if (!ok) return fail();
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return fail();
  if (day > daysInMonth(year, month)) return fail();
  size_t pos = 19;
  int64_t nanos = 0;
  if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
    ++pos;
    size_t start = pos;
    int64_t scale = 100000000;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      nanos += (s[pos] - '0') * scale;
      scale /= 10;
      ++pos;
    }
    if (pos == start) return fail();
  }
  if (pos >= s.size()) return fail();
  int offset = 0;
  bool utc = false;
  if (s[pos] == 'Z' || s[pos] == 'z') {
    utc = true;
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    int sign = s[pos] == '-' ? -1 : 1;
    if (pos + 6 != s.size() || s[pos + 3] != ':') return fail();
    int oh = twoDigits(s, pos + 1, ok), om = twoDigits(s, pos + 4, ok);
    if (!ok || oh > 23 || om > 59) return fail();
    offset = sign * (oh * 3600 + om * 60);
    pos += 6;
  } else {
    return fail();
  }
  if (pos != s.size()) return fail();

  // Checked in seconds before any nanosecond arithmetic: a stamp in 2300
  // must not wrap round into the distant past.
  const int64_t secs = daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 +
                       minute * 60 + second - offset;
  if (secs < kEarliestSeconds || secs >= kEndSeconds) {
    return Error::New("parsing time \"" + std::string(s) + "\": outside the years 1678 to 2261");
  }
  Instant at{Nanos(secs * kNanosPerSecond + nanos)};
  if (utc) return Time(at, Zone::UTC());
  Zone local_zone = Zone::Local();
  if (local_zone.OffsetAt(at) == offset) return Time(at, local_zone);
  return Time(at, Zone::Fixed(offset));
}

}  // namespace vesk::model
