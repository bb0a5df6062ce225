/*
 * Checks the value logic of a place: how its display name is joined, when two places count as the
 * same spot, and how fresh search results are combined with a stored place. Names may be replaced
 * by a result's, while the stored coordinates stay as they are. Nearness links the parts, since it
 * decides which result's names are used.
 */
#include "weather/location.hpp"

#include <gtest/gtest.h>

namespace vesk::weather {
namespace {

Location place(std::string name, std::string admin1, std::string country) {
  Location loc;
  loc.Name = std::move(name);
  loc.Admin1 = std::move(admin1);
  loc.Country = std::move(country);
  return loc;
}

TEST(Location, DisplayNameJoinsNonEmptyParts) {
  struct Case {
    Location loc;
    std::string want;
  };
  // Equal parts are not collapsed, so a city and region that are both Moscow appear twice.
  const Case cases[] = {
      {place("Moscow", "Moscow", "Russia"), "Moscow, Moscow, Russia"},
      {place("Monaco", "", "Monaco"), "Monaco, Monaco"},
      {place("Tiksi", "Sakha", ""), "Tiksi, Sakha"},
      {place("", "", "Russia"), ", Russia"},  // the name always leads, even when empty
      {place("", "", ""), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.loc.DisplayName(), c.want) << c.want;
}

TEST(Location, MatchesWithinFiveHundredthsOnBothAxes) {
  Location base{"", "", "", 55.7558, 37.6173, ""};
  struct Case {
    double dLat, dLon;
    bool want;
  };
  const Case cases[] = {
      {0, 0, true},      {0.0499, -0.0499, true}, {0.06, 0, false},
      {0, -0.06, false}, {1, 1, false},           {-0.0499, 0.0499, true},
  };
  for (const auto& c : cases) {
    Location other = base;
    other.Latitude += c.dLat;
    other.Longitude += c.dLon;
    EXPECT_EQ(base.Matches(other), c.want) << c.dLat << "," << c.dLon;
    // Swapping the operands must not change the answer, whatever the sign of the difference.
    EXPECT_EQ(other.Matches(base), c.want);
  }
  // Strictly less: exactly 0.05 apart is a different place.
  const Location origin;
  // Measuring from the default coordinates keeps the difference at the literal 0.05. Adding 0.05
  // to 55.7558 and subtracting again could round to either side of the limit.
  EXPECT_FALSE(origin.Matches(Location{"", "", "", 0.05, 0, ""}));
  EXPECT_FALSE(origin.Matches(Location{"", "", "", 0, -0.05, ""}));
}

TEST(Location, LocalizeNameKeepsStoredCoordinatesAndZone) {
  const Location stored{"Moscow", "Moscow", "Russia", 55.7558, 37.6173, "Europe/Moscow"};
  const Location far{"Московский", "", "Россия", 56.7558, 37.6173, "Asia/Far"};
  const Location near{"Москва", "Москва", "Россия", 55.75, 37.62, "Europe/Other"};

  // The distant result comes first, so taking the first entry blindly would fail. The second is
  // 0.0058 and 0.0027 degrees away, inside the limit on both axes.
  Location got = LocalizeName({far, near}, stored);
  EXPECT_EQ(got.Name, "Москва");
  EXPECT_EQ(got.Admin1, "Москва");
  EXPECT_EQ(got.Country, "Россия");
  EXPECT_EQ(got.Latitude, stored.Latitude);
  EXPECT_EQ(got.Longitude, stored.Longitude);
  EXPECT_EQ(got.Timezone, "Europe/Moscow");

  // Nothing near: the first result's names, still the stored spot.
  got = LocalizeName({far}, stored);
  EXPECT_EQ(got.Name, "Московский");
  // Names are taken as a set: an empty region replaces the stored "Moscow" rather than mixing two
  // languages.
  EXPECT_EQ(got.Admin1, "");
  EXPECT_EQ(got.Latitude, stored.Latitude);
  EXPECT_EQ(got.Timezone, "Europe/Moscow");

  got = LocalizeName({}, stored);
  EXPECT_EQ(got.DisplayName(), stored.DisplayName());
  EXPECT_EQ(got.Timezone, stored.Timezone);
}

TEST(Location, MergeTakesResultZoneOnlyWhenStoredHasNone) {
  Location stored{"Old", "", "", 1, 2, ""};
  Location result{"New", "R", "C", 3, 4, "Asia/Tokyo"};
  // The result is the first argument and the stored place the second; swapping them would compile
  // but keep the wrong coordinates.
  Location got = mergeLocation(result, stored);
  EXPECT_EQ(got.DisplayName(), "New, R, C");
  EXPECT_EQ(got.Latitude, 1);
  EXPECT_EQ(got.Longitude, 2);
  EXPECT_EQ(got.Timezone, "Asia/Tokyo");
}

}  // namespace
}  // namespace vesk::weather
