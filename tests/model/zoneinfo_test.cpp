// The zone files are read by our own code; the date library's reading of the
// same files is the reference, for every zone, every change of offset and the
// wall-clock times around it.
#include "model/zoneinfo.hpp"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vesk::model {
namespace {

using std::chrono::seconds;

// -2^31 to 2100: before the 32-bit range and well past the files' last change.
constexpr int64_t kFrom = -(int64_t{1} << 31) - 86400 * 365;
constexpr int64_t kTo = 4102444800;

int referenceOffset(const date::time_zone& tz, int64_t utc) {
  return static_cast<int>(tz.get_info(date::sys_seconds{seconds{utc}}).offset.count());
}

int referenceLocalOffset(const date::time_zone& tz, int64_t wall) {
  // Repeated: the earlier; skipped: the one before the gap. Both are `first`.
  return static_cast<int>(tz.get_info(date::local_seconds{seconds{wall}}).first.offset.count());
}

TEST(ZoneRules, EveryZoneReadsAsTheDateLibraryReadsIt) {
  const auto& db = date::get_tzdb();
  ASSERT_GT(db.zones.size(), 300u);
  for (const date::time_zone& tz : db.zones) {
    const std::string name(tz.name());
    SCOPED_TRACE(name);
    const ZoneRules* ours = ZoneRules::Find(name);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->Name(), name);
    EXPECT_EQ(ZoneRules::Find(name), ours);  // loaded once

    // Walk the reference's periods; check each change and the wall-clock
    // hours on either side of it, every quarter of an hour.
    int mismatches = 0;
    int64_t at = kFrom;
    while (at < kTo && mismatches < 5) {
      const date::sys_info info = tz.get_info(date::sys_seconds{seconds{at}});
      for (int64_t probe : {at, at + 1, at - 1}) {
        if (ours->OffsetAt(probe) != referenceOffset(tz, probe)) {
          ADD_FAILURE() << "offset at " << probe;
          ++mismatches;
        }
      }
      const int64_t wallAtChange = at + info.offset.count();
      for (int64_t wall = wallAtChange - 4 * 3600; wall <= wallAtChange + 4 * 3600; wall += 900) {
        if (ours->OffsetForLocal(wall) != referenceLocalOffset(tz, wall)) {
          ADD_FAILURE() << "wall-clock offset at " << wall;
          ++mismatches;
        }
      }
      const int64_t end = info.end.time_since_epoch().count();
      if (end <= at) break;
      at = end;
    }
    for (int64_t far :
         {kFrom - int64_t{86400} * 365 * 100, kTo, kTo + int64_t{86400} * 365 * 100}) {
      EXPECT_EQ(ours->OffsetAt(far), referenceOffset(tz, far)) << far;
      EXPECT_EQ(ours->OffsetForLocal(far), referenceLocalOffset(tz, far)) << far;
    }
  }
}

TEST(ZoneRules, TheSameNamesAreZones) {
  // Every file under the zone directory is a zone for both, or for neither.
  const std::filesystem::path dir = "/usr/share/zoneinfo";
  std::set<std::string> reference;
  for (const date::time_zone& tz : date::get_tzdb().zones) reference.emplace(tz.name());
  int checked = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(dir);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) continue;
    const std::string name = std::filesystem::relative(it->path(), dir).string();
    EXPECT_EQ(ZoneRules::Find(name) != nullptr, reference.contains(name)) << name;
    ++checked;
  }
  EXPECT_GT(checked, 300);
  for (const char* name :
       {"", "/etc/localtime", "../zoneinfo/UTC", "Europe/../Europe/Berlin", "./UTC",
        "Europe//Berlin", "Europe/Berlin/", "europe/berlin", "Europe/Berlin\n", "Mars/Olympus"}) {
    EXPECT_EQ(ZoneRules::Find(name), nullptr) << name;
  }
}

// A version 2 file: an empty 32-bit block (one type, as required), then the
// 64-bit block with these changes and offsets.
std::string tzif(const std::vector<int64_t>& times, const std::vector<int>& typeOf,
                 const std::vector<int32_t>& offsets) {
  auto be = [](std::string& out, int64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto header = [&](std::string& out, size_t times, size_t types) {
    out += "TZif2";
    out += std::string(15, '\0');
    for (int64_t count : {0, 0, 0, static_cast<int>(times), static_cast<int>(types), 1})
      be(out, count, 4);
  };
  std::string out;
  header(out, 0, 1);
  be(out, 0, 4);  // the 32-bit block's one type and its abbreviation
  out += std::string(3, '\0');
  header(out, times.size(), offsets.size());
  for (int64_t t : times) be(out, t, 8);
  for (int t : typeOf) out += static_cast<char>(t);
  for (int32_t off : offsets) {
    be(out, off, 4);
    out += std::string(2, '\0');
  }
  out += '\0';
  return out + "\nX0\n";
}

TEST(ZoneRules, OnlySoundFilesAreZones) {
  const auto sound = ZoneRules::Parse("Test/Sound", tzif({0, 1000}, {1, 0}, {3600, 7200}));
  ASSERT_TRUE(sound.has_value());
  EXPECT_EQ(sound->OffsetAt(-1), 3600);  // before the first change: the first type
  EXPECT_EQ(sound->OffsetAt(0), 7200);
  EXPECT_EQ(sound->OffsetAt(999), 7200);
  EXPECT_EQ(sound->OffsetAt(1000), 3600);
  EXPECT_EQ(sound->OffsetAt(int64_t{1} << 40), 3600);  // the last change holds for ever

  const std::string good = tzif({0}, {0}, {3600});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a zone file", "TZjf" + good.substr(4)},
      {"cut in the header", good.substr(0, 30)},
      {"cut in the data", good.substr(0, good.size() - 12)},
      {"no type at all", tzif({}, {}, {})},
      {"a change to a type that is not there", tzif({0}, {1}, {3600})},
      {"changes out of order", tzif({10, 5}, {0, 0}, {3600})},
      {"an offset of more than a day", tzif({0}, {0}, {30 * 3600})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ZoneRules::Parse("Test/Bad", c.bytes).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace vesk::model
