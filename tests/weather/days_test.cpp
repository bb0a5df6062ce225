/*
 * Pins down which calendar date counts as today or yesterday for a place, and how a precipitation
 * total is then looked up by that date. The fixture fixes one instant and switches the
 * process-wide local zone to Berlin, so results do not depend on the machine's own zone. The
 * lookup test relies on the same yesterdays the date test establishes: 10 March for Tokyo, 9 March
 * for places that fall back to local time.
 */
#include <gtest/gtest.h>

#include "weather/openmeteo.hpp"

namespace vesk::weather {
namespace {

using model::Time;
using model::Zone;

class DaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Zone::Local();
    Zone::SetLocal(Zone::Load("Europe/Berlin").value());
  }
  void TearDown() override { Zone::SetLocal(saved_); }

  // 21:30 on 10 March in Berlin, already 05:30 on 11 March in Tokyo.
  const Time now = Time::Date(2024, 3, 10, 20, 30, 0, 0, Zone::UTC());
  const Location tokyo{"Tokyo", "", "Japan", 35.6895, 139.6917, "Asia/Tokyo"};
  const Location noZone{"Somewhere", "", "", 35.6895, 139.6917, ""};
  const Location badZone{"Nowhere", "", "", 0, 0, "Mars/Olympus"};

 private:
  Zone saved_;
};

TEST_F(DaysTest, DayInLocationUsesTheLocationsZoneElseLocal) {
  EXPECT_EQ(dayInLocation(tokyo, 0, now), "2024-03-11");
  EXPECT_EQ(dayInLocation(tokyo, -1, now), "2024-03-10");
  EXPECT_EQ(dayInLocation(tokyo, 1, now), "2024-03-12");
  EXPECT_EQ(dayInLocation(noZone, -1, now), "2024-03-09");
  EXPECT_EQ(dayInLocation(badZone, -1, now), "2024-03-09");
  // Across a month end in a leap year.
  Time earlyMarch = Time::Date(2024, 3, 1, 0, 30, 0, 0, Zone::Local());
  // 00:30 in Berlin is still 23:30 on 29 February in UTC, so stepping back from the UTC date would
  // give 28 February instead.
  EXPECT_EQ(dayInLocation(noZone, -1, earlyMarch), "2024-02-29");
}

TEST_F(DaysTest, PreviousDaySumIsYesterdayInTheLocationsZone) {
  struct Case {
    const char* name;
    Location loc;
    std::vector<std::string> times;
    std::vector<double> sums;
    bool known;
    double mm;
  };
  // A total is known when the date is found at an index both arrays have. In the shorter-array
  // case the match sits at index 1 while the sums end at index 0, so the result is unknown with 0
  // mm.
  const Case cases[] = {
      {"yesterday and today", tokyo, {"2024-03-10", "2024-03-11"}, {3.2, 0.4}, true, 3.2},
      {"same arrays, local yesterday absent",
       noZone,
       {"2024-03-10", "2024-03-11"},
       {3.2, 0.4},
       false,
       0},
      {"unknown zone uses local day", badZone, {"2024-03-09", "2024-03-10"}, {1.5, 0}, true, 1.5},
      {"only today", tokyo, {"2024-03-11"}, {0.4}, false, 0},
      {"yesterday beyond the shorter array", tokyo, {"2024-03-11", "2024-03-10"}, {0.4}, false, 0},
      {"no sums", tokyo, {"2024-03-10"}, {}, false, 0},
      {"no times", tokyo, {}, {3.2}, false, 0},
      {"first match wins", tokyo, {"2024-03-10", "2024-03-10"}, {7, 9}, true, 7},
  };
  for (const auto& c : cases) {
    auto [known, mm] = pickPreviousDayPrecipitationSum(c.loc, c.times, c.sums, now);
    EXPECT_EQ(known, c.known) << c.name;
    EXPECT_DOUBLE_EQ(mm, c.mm) << c.name;
  }
}

}  // namespace
}  // namespace vesk::weather
