/*
 * Checks how a plant's water level falls with time, rises with rain, postponing and watering, and
 * how state, advice text and due date follow from it. The daily loss is 100 divided by the
 * interval, scaled for outdoor plants by season and live temperature; the remaining level divided
 * by that loss, rounded up, gives the days left. Tests build a plant with a fixed old stamp, run
 * one or more operations on it, and read the level, state, text and stamp back. Expected numbers
 * rest on the default coefficients, so changing a default means reworking them.
 */
#include "model/engine.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace vesk::model {
namespace {

// The name must exist in the zone database, because the result is dereferenced right after the
// check, which records a failure but does not stop.
Zone mustZone(const char* name) {
  auto z = Zone::Load(name);
  EXPECT_TRUE(z.has_value()) << name;
  return *z;
}

// Built during static initialisation, in the order declared here. They must stay above at(), whose
// default argument names moscow.
const Zone moscow = mustZone("Europe/Moscow");
const Zone newYork = mustZone("America/New_York");

// Defaults to noon in Moscow, well away from midnight. The zone matters beyond formatting: it
// decides where one calendar day ends and the next season can begin.
Time at(int y, int mo, int d, int h = 12, int mi = 0, Zone z = moscow) {
  return Time::Date(y, mo, d, h, mi, 0, 0, z);
}

// The state text must be one that ParseState accepts, since the result is dereferenced unchecked.
// LastUpdatedAt gets a stamp older than the times used by the tests, so a test can tell whether an
// operation moved it.
Plant plant(int interval, bool outdoor, double level, std::string state = "normal") {
  Plant p;
  p.Name = "Fern";
  p.BaseIntervalDays = interval;
  p.IsOutdoor = outdoor;
  p.WaterLevel = level;
  p.State = *ParseState(state);
  p.LastUpdatedAt = at(2026, 1, 1);
  return p;
}

// Rounds to a fixed number of digits so that results can be compared as text without tripping over
// the last bits of a double.
std::string fixed(double v, int digits = 3) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

const ModelConfig defaults = DefaultConfig();

// Each run packs several results into one string, so a single comparison covers the return value
// and the plant's changed fields together. Flags print as 1 or 0.
TEST(Engine, WorkedExamples) {
  const Time july = at(2026, 7, 14);
  struct Case {
    const char* name;
    std::function<std::string()> run;
    std::string want;
  } cases[] = {
      {"indoor daily loss ignores live weather",
       [&] {
         // An indoor plant takes the 22 C fallback instead of 30, and July's 1.5 does not apply to
         // it: 100 / 7 = 14.2857.
         Plant p = plant(7, false, 100);
         return fixed(defaults.DeltaVForPlant(p, july, defaults.TempForPlant(p, 30)), 4);
       },
       "14.2857"},
      {"outdoor daily loss in July at 30 C",
       [&] {
         // 100 / 7 times summer 1.5 times heat 1.15, where 1.15 is 1 + (30 - 27) * 0.05, gives
         // 24.6429.
         Plant p = plant(7, true, 100);
         return fixed(defaults.DeltaVForPlant(p, july, defaults.TempForPlant(p, 30)), 4);
       },
       "24.6429"},
      {"elapsed from 10:00 to 16:00 next day, then text and due date",
       [&] {
         // 30 hours are 1.25 days, so 17.857 is lost and 82.143 remains. That lasts 5.75 days,
         // rounded up to 6, and six calendar days after 15 July is midnight on the 21st.
         Plant p = plant(7, false, 100);
         Time to = at(2026, 7, 15, 16);
         ApplyElapsedDegradationWithConfig(p, at(2026, 7, 14, 10), to, defaults, std::nullopt);
         return fixed(p.WaterLevel) + " " + p.NextAction + " " + std::string(StateText(p.State)) +
                " " + WateringDueDateWithConfig(p, to, defaults, std::nullopt).FormatRFC3339() +
                (p.LastUpdatedAt == to ? " stamped" : " not stamped");
       },
       "82.143 Water in 6 days normal 2026-07-21T00:00:00+03:00 stamped"},
      {"light rain in July at 30 C",
       [&] {
         // The shift is 24 / 1.5 = 16 hours. The level gains 100 / 7 * 1.15 * 16 / 24 = 10.952:
         // temperature scales the rate, while the season enters only through the shorter shift and
         // is not multiplied in again.
         Plant p = plant(7, true, 50);
         auto r = defaults.ApplyPrecipitationAt(p, july, 5, 30);
         return std::to_string(r.applied) + " " + fixed(r.shiftHours) + " " + fixed(r.levelAdded) +
                " " + fixed(p.WaterLevel) + " " + std::string(StateText(p.State));
       },
       "1 16.000 10.952 60.952 shifted_by_rain"},
      {"light rain in January at 5 C",
       [&] {
         // Winter's 0.5 does not stretch the shift to 48 hours; it stays at 24. At 5 C the cool
         // factor gives 100 / 7 * 0.8 = 11.429 for that full day.
         Plant p = plant(7, true, 50);
         auto r = defaults.ApplyPrecipitationAt(p, at(2026, 1, 14), 5, 5);
         return fixed(r.shiftHours) + " " + fixed(r.levelAdded) + " " + fixed(p.WaterLevel);
       },
       "24.000 11.429 61.429"},
      {"heavy rain counts as watering",
       [&] {
         // 12 mm is above the heavy threshold of 10, so the level goes to 100 and the postpone
         // count is cleared. The shift and the added level are reported as 0 although the rain was
         // applied, so callers must look at applied.
         Plant p = plant(3, true, 10, "water_now");
         p.ConsecutivePostpones = 4;
         auto r = defaults.ApplyPrecipitationAt(p, july, 12, 30);
         return std::to_string(r.applied) + " " + fixed(r.shiftHours) + " " + fixed(r.levelAdded) +
                " " + fixed(p.WaterLevel) + " " + std::string(StateText(p.State)) + " " +
                std::to_string(p.ConsecutivePostpones);
       },
       "1 0.000 0.000 100.000 normal 0"},
      {"two postpones in a row",
       [&] {
         // Each postpone adds 15 points. The second one reaches the default limit of two in a row
         // and returns true; the count stays at 2 and is not reset by the suggestion.
         Plant p = plant(7, false, 40);
         bool first = PostponeWateringWithConfig(p, defaults, std::nullopt, july);
         std::string out = fixed(p.WaterLevel) + " " + std::to_string(first);
         bool second = PostponeWateringWithConfig(p, defaults, std::nullopt, july);
         return out + " " + fixed(p.WaterLevel) + " " + std::to_string(second) + " " +
                std::to_string(p.ConsecutivePostpones);
       },
       "55.000 0 70.000 1 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.want) << c.name;
}

TEST(Engine, ElapsedLossChargesEachLocalDayAtItsSeason) {
  // Parsed from UTC because the wall time 23:30 occurs twice that night and would be ambiguous.
  // The assertion below makes sure the zone database holds this clock change, without which the
  // last case would prove nothing.
  const Time repeatedHour =
      Time::ParseRFC3339("2010-11-07T03:30:00Z")->In(mustZone("America/Goose_Bay"));
  ASSERT_EQ(repeatedHour.FormatRFC3339(), "2010-11-06T23:30:00-04:00");
  struct Case {
    const char* name;
    Plant plant;
    Time from, to;
    double liveTempC;
    // Worked results: three days cost 5 + 10 + 10, leaving 75; the two half days cost 2.5 + 5,
    // leaving 92.5; 35 C gives a factor of 1.4 and a loss of 14, leaving 86. In New York 23 real
    // hours at 100 / 24 an hour leave one hour's worth.
    double wantLevel;
  } cases[] = {
      // Feb 28 winter (0.5), Mar 1 and 2 spring (1.0): 10 % a day scaled.
      {"three whole days into spring", plant(10, true, 100), at(2026, 2, 28, 0), at(2026, 3, 3, 0),
       25, 75},
      // Split at Moscow's midnight, not UTC's (which would give 93.125).
      {"half days either side of the first of March", plant(10, true, 100), at(2026, 2, 28, 12),
       at(2026, 3, 1, 12), 25, 92.5},
      {"live heat speeds an outdoor plant", plant(10, true, 100), at(2026, 4, 1, 0),
       at(2026, 4, 2, 0), 35, 86},
      {"an indoor plant ignores live heat", plant(10, false, 100), at(2026, 4, 1, 0),
       at(2026, 4, 2, 0), 35, 90},
      // The day of the spring-forward jump has 23 hours of real time.
      {"New York clock change", plant(1, false, 100), at(2026, 3, 7, 22, 0, newYork),
       at(2026, 3, 8, 22, 0, newYork), 0, 100.0 / 24},
      // Clocks went back from 00:01 to 23:01, so this 23:30 comes after the
      // first midnight of the next day: the loop must still move forward.
      {"repeated hour before midnight", plant(1, false, 100), repeatedHour,
       repeatedHour.Add(std::chrono::hours(2)), 0, 100 - 100.0 * 2 / 24},
  };
  for (const auto& c : cases) {
    Plant p = c.plant;
    ApplyElapsedDegradationWithConfig(p, c.from, c.to, defaults, c.liveTempC);
    // The loss may be summed over several day segments, so the level is compared with a small
    // tolerance.
    EXPECT_NEAR(p.WaterLevel, c.wantLevel, 1e-9) << c.name;
    EXPECT_TRUE(p.LastUpdatedAt == c.to) << c.name;
  }
}

// The operation must do nothing for a new plant, a plant without an interval, an empty or backward
// time span, or an unset start. Nothing includes the stamp and the text, not just the level.
TEST(Engine, ElapsedLossLeavesPlantUntouched) {
  const Time from = at(2026, 5, 1), later = at(2026, 5, 4);
  struct Case {
    const char* name;
    Plant plant;
    Time from, to;
  } cases[] = {
      {"new plant with an interval", plant(7, false, 60, "new"), from, later},
      {"interval not configured", plant(0, false, 60), from, later},
      {"no time passed", plant(7, false, 60), from, from},
      {"to before from", plant(7, false, 60), later, from},
      {"unset from", plant(7, false, 60), Time(), later},
  };
  for (auto& c : cases) {
    // A marker no refresh would produce, so the test notices if the text is rebuilt even when the
    // level happens to stay the same.
    c.plant.NextAction = "untouched";
    Plant p = c.plant;
    ApplyElapsedDegradationWithConfig(p, c.from, c.to, defaults, std::nullopt);
    EXPECT_EQ(p.WaterLevel, c.plant.WaterLevel) << c.name;
    EXPECT_EQ(p.State, c.plant.State) << c.name;
    EXPECT_EQ(p.NextAction, "untouched") << c.name;
    EXPECT_TRUE(p.LastUpdatedAt == c.plant.LastUpdatedAt) << c.name;
  }
}

// Five days at 50 points a day would take 250 from a level of 30. The level is clamped at 0, and
// an empty plant loses its rain-shifted state.
TEST(Engine, ElapsedLossStopsAtZeroAndAsksForWater) {
  Plant p = plant(2, false, 30, "shifted_by_rain");
  ApplyElapsedDegradationWithConfig(p, at(2026, 5, 1), at(2026, 5, 6), defaults, std::nullopt);
  EXPECT_EQ(p.WaterLevel, 0);
  EXPECT_EQ(model::StateText(p.State), "water_now");
  EXPECT_EQ(p.NextAction, "WATER NOW!");
}

// The plants are indoor, so July does not change their rate. Level 50 at interval 7 lasts 3.5 days
// and reads as 4; 20.2 at interval 5 lasts 1.01 and reads as 2. Exactly one day or less reads as
// tomorrow, unless the level is at or below the soon threshold of 20, which takes precedence.
TEST(Engine, StateRefreshAndNextAction) {
  struct Case {
    const char* name;
    Plant plant;
    const char* wantState;
    const char* wantText;
  } cases[] = {
      {"new stays new with an interval", plant(7, false, 50, "new"), "new", "Configure interval"},
      {"no interval makes it new", plant(0, false, 50), "new", "Configure interval"},
      {"empty", plant(7, false, 0), "water_now", "WATER NOW!"},
      {"below empty", plant(7, false, -3, "shifted_by_rain"), "water_now", "WATER NOW!"},
      {"watered after water_now", plant(7, false, 50, "water_now"), "normal", "Water in 4 days"},
      {"rain shift kept", plant(7, false, 50, "shifted_by_rain"), "shifted_by_rain",
       "Water in 4 days"},
      {"exactly the soon threshold", plant(7, false, 20), "normal", "Water soon"},
      {"just above soon, under a day left", plant(1, false, 20.5), "normal", "Water tomorrow"},
      {"exactly one day left", plant(4, false, 25), "normal", "Water tomorrow"},
      {"1.01 days left", plant(5, false, 20.2), "normal", "Water in 2 days"},
      // 100 / (100 / 29) is a hair above 29.
      {"interval 29 full", plant(29, false, 100), "normal", "Water in 30 days"},
  };
  for (const auto& c : cases) {
    Plant p = c.plant;
    RefreshPlantStateWithConfig(p, defaults, std::nullopt, at(2026, 7, 1));
    EXPECT_EQ(model::StateText(p.State), c.wantState) << c.name;
    EXPECT_EQ(p.NextAction, c.wantText) << c.name;
  }
}

TEST(Engine, TemperatureChoiceAndFactor) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // The cool limit of 20 is inclusive, and 27 still counts as mild. Above it the factor grows by
    // 0.05 a degree, so 35 gives 1 + 8 * 0.05 = 1.4. NaN is treated as neutral.
    double t, want;
  } factors[] = {{-10, 0.8}, {20, 0.8}, {20.5, 1}, {27, 1}, {30, 1.15}, {35, 1.4}, {nan, 1}};
  for (const auto& c : factors) EXPECT_NEAR(defaults.TempFactor(c.t), c.want, 1e-12) << c.t;

  // Thresholds crossed by repair leave no middle band.
  ModelConfig crossed = DefaultConfig();
  crossed.Temp.CoolThresholdC = 30;
  crossed = NormalizeModelConfig(crossed);
  // With cool at 30 and hot at 27, 29 degrees satisfies both conditions. The cool one must win, so
  // the order of the two checks matters.
  EXPECT_EQ(crossed.TempFactor(29), 0.8);
  EXPECT_NEAR(crossed.TempFactor(31), 1 + 4 * 0.05, 1e-12);

  const Plant indoor = plant(7, false, 50), outdoor = plant(7, true, 50);
  // Only an outdoor plant with a usable reading gets the live temperature. Indoor plants, a
  // missing reading and NaN fall back to 22.
  EXPECT_EQ(defaults.TempForPlant(indoor, 35), 22);
  EXPECT_EQ(defaults.TempForPlant(outdoor, 35), 35);
  EXPECT_EQ(defaults.TempForPlant(outdoor, std::nullopt), 22);
  EXPECT_EQ(defaults.TempForPlant(outdoor, nan), 22);
}

// WaterPlant takes neither a configuration nor a temperature, so it works at the 22 C fallback,
// though an outdoor plant's rate still follows the season.
TEST(Engine, WateringUsesTheBuiltInCoefficients) {
  const Time now = at(2026, 7, 14, 9);
  Plant p = plant(7, true, 0, "water_now");
  p.ConsecutivePostpones = 3;
  WaterPlant(p, now);
  EXPECT_EQ(p.WaterLevel, 100);
  EXPECT_EQ(p.ConsecutivePostpones, 0);
  EXPECT_EQ(model::StateText(p.State), "normal");
  EXPECT_TRUE(p.LastUpdatedAt == now);
  // Summer 1.5 at 22 C: 100 / 21.43 = 4.67.
  EXPECT_EQ(p.NextAction, "Water in 5 days");

  // Watering takes a plant with an interval out of the new state, which a plain refresh or a
  // postpone does not do.
  Plant fresh = plant(7, false, 10, "new");
  WaterPlant(fresh, now);
  EXPECT_EQ(model::StateText(fresh.State), "normal");
  EXPECT_EQ(fresh.NextAction, "Water in 7 days");
}

TEST(Engine, PostponeBoostsAndSuggests) {
  const Time now = at(2026, 7, 14, 9);
  Plant fresh = plant(7, false, 90, "new");
  ModelConfig threeInARow = DefaultConfig();
  threeInARow.PostponeSuggestAfter = 3;
  EXPECT_FALSE(PostponeWateringWithConfig(fresh, threeInARow, std::nullopt, now));
  EXPECT_FALSE(PostponeWateringWithConfig(fresh, threeInARow, std::nullopt, now));
  EXPECT_TRUE(PostponeWateringWithConfig(fresh, threeInARow, std::nullopt, now));
  // 90 + 15 would pass the top, so the level is capped at 100. The postpones are still counted,
  // and the third returns true under the raised limit.
  EXPECT_EQ(fresh.WaterLevel, 100);
  EXPECT_EQ(model::StateText(fresh.State), "new");
  EXPECT_EQ(fresh.NextAction, "Configure interval");
  EXPECT_TRUE(fresh.LastUpdatedAt == now);

  // A broken threshold falls back to two in a row.
  Plant dry = plant(7, false, 0, "water_now");
  ModelConfig broken = DefaultConfig();
  broken.PostponeSuggestAfter = 0;
  EXPECT_FALSE(PostponeWateringWithConfig(dry, broken, std::nullopt, now));
  // 0 + 15 lifts the plant out of water_now. 15 is below the soon threshold, so the text is "Water
  // soon" although 15 / 14.29 = 1.05 days would otherwise round up to 2.
  EXPECT_EQ(model::StateText(dry.State), "normal");
  EXPECT_EQ(dry.NextAction, "Water soon");
  EXPECT_TRUE(PostponeWateringWithConfig(dry, broken, std::nullopt, now));
}

// Light rain covers 1 to 10 mm with both ends included, and anything above 10 is heavy. NaN and
// rain on an indoor plant change nothing.
TEST(Engine, RainBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Time april = at(2026, 4, 14);  // spring: a 24 h shift, 10 % at interval 10
  struct Case {
    double mm;
    bool outdoor;
    bool applied;
    double wantLevel;
    const char* wantState;
  } cases[] = {
      {0.999, true, false, 50, "normal"},        {1.0, true, true, 60, "shifted_by_rain"},
      {10.0, true, true, 60, "shifted_by_rain"}, {10.001, true, true, 100, "normal"},
      {nan, true, false, 50, "normal"},          {5, false, false, 50, "normal"},
      {12, false, false, 50, "normal"},
  };
  for (const auto& c : cases) {
    Plant p = plant(10, c.outdoor, 50);
    p.ConsecutivePostpones = 1;
    // Kept to show that rain which is not applied leaves the stamp alone, while applied rain sets
    // it to the time passed in.
    const Time before = p.LastUpdatedAt;
    auto r = defaults.ApplyPrecipitationAt(p, april, c.mm, 22);
    EXPECT_EQ(r.applied, c.applied) << c.mm;
    EXPECT_NEAR(p.WaterLevel, c.wantLevel, 1e-9) << c.mm;
    EXPECT_EQ(model::StateText(p.State), c.wantState) << c.mm;
    EXPECT_TRUE(p.LastUpdatedAt == (c.applied ? april : before)) << c.mm;
    // Picks out the light-rain rows: a shift keeps the postpone count, whereas heavy rain resets
    // it as watering does.
    if (c.applied && c.wantLevel < 100) {
      EXPECT_EQ(p.ConsecutivePostpones, 1) << c.mm;
    }
  }
}

TEST(Engine, RainShiftFollowsTheSeason) {
  const Plant outdoor = plant(7, true, 50), indoor = plant(7, false, 50);
  // The base of 24 hours is divided by the season: 24 / 1.5 = 16 in July and 24 / 0.75 = 32 in
  // October. January stays at 24 rather than doubling.
  struct Case {
    int month;
    double wantHours;
  } cases[] = {{4, 24}, {7, 16}, {10, 32}, {1, 24}};
  for (const auto& c : cases) {
    EXPECT_NEAR(defaults.RainShiftHours(&outdoor, at(2026, c.month, 10)), c.wantHours, 1e-12)
        << c.month;
    EXPECT_EQ(defaults.RainShiftHours(&indoor, at(2026, c.month, 10)), 24) << c.month;
    EXPECT_EQ(defaults.RainShiftHours(nullptr, at(2026, c.month, 10)), 24) << c.month;
  }
  ModelConfig raw = DefaultConfig();
  // This configuration skips normalisation, so the zero reaches the method itself, which must
  // return a neutral 1 instead of dividing by it.
  raw.Season.Summer = 0;
  EXPECT_EQ(raw.RainShiftFactor(7), 1);
}

TEST(Engine, RainOnUnusualPlants) {
  const Time april = at(2026, 4, 14);
  // 95 + 10 is capped at 100. Light rain turns even a new plant with an interval into a shifted
  // one and keeps its postpone count.
  Plant fresh = plant(10, true, 95, "new");
  fresh.ConsecutivePostpones = 2;
  defaults.ApplyPrecipitationAt(fresh, april, 5, 22);
  EXPECT_EQ(fresh.WaterLevel, 100);
  EXPECT_EQ(model::StateText(fresh.State), "shifted_by_rain");
  EXPECT_EQ(fresh.ConsecutivePostpones, 2);

  // No interval means no daily rate: the level must not jump to infinity.
  Plant unset = plant(0, true, 40);
  auto r = defaults.ApplyPrecipitationAt(unset, april, 5, 22);
  EXPECT_EQ(r.levelAdded, 0);
  EXPECT_EQ(unset.WaterLevel, 40);
  EXPECT_EQ(model::StateText(unset.State), "new");
}

TEST(Engine, DueDates) {
  // Two days before the spring clock change, so due dates counted from here cross it and must
  // still land on midnight, with the offset moving from -05:00 to -04:00.
  const Time now = at(2026, 3, 6, 15, 0, newYork);
  Plant dry = plant(7, false, 0);
  auto today =
      IsDueOnDateWithConfig(dry, at(2026, 3, 6, 8, 0, newYork), now, defaults, std::nullopt);
  EXPECT_TRUE(today.due);
  EXPECT_TRUE(today.urgent);
  // The dry plant is due on the 6th only. A later date is not reported as due, so a caller asking
  // about tomorrow does not see today's overdue plant.
  auto tomorrow =
      IsDueOnDateWithConfig(dry, at(2026, 3, 7, 8, 0, newYork), now, defaults, std::nullopt);
  EXPECT_FALSE(tomorrow.due);
  EXPECT_FALSE(tomorrow.urgent);
  // The water_now state makes the plant due today even though its level of 50 would last for days.
  EXPECT_EQ(WateringDueDateWithConfig(plant(7, false, 50, "water_now"), now, defaults, std::nullopt)
                .FormatRFC3339(),
            "2026-03-06T00:00:00-05:00");

  // 50 / 14.29 = 3.5 -> 4 calendar days, across the clock change.
  Plant half = plant(7, false, 50);
  EXPECT_EQ(WateringDueDateWithConfig(half, now, defaults, std::nullopt).FormatRFC3339(),
            "2026-03-10T00:00:00-04:00");
  // Only the calendar date counts: 23:00 on the due day is still due, and 23:00 the day before is
  // not.
  auto onDue =
      IsDueOnDateWithConfig(half, at(2026, 3, 10, 23, 0, newYork), now, defaults, std::nullopt);
  EXPECT_TRUE(onDue.due);
  EXPECT_FALSE(onDue.urgent);
  EXPECT_FALSE(
      IsDueOnDateWithConfig(half, at(2026, 3, 9, 23, 0, newYork), now, defaults, std::nullopt).due);

  // No daily loss: a week out.
  EXPECT_EQ(
      WateringDueDateWithConfig(plant(0, false, 50), now, defaults, std::nullopt).DateString(),
      "2026-03-13");
  // A barely wet plant is due tomorrow, not today.
  EXPECT_EQ(
      WateringDueDateWithConfig(plant(7, false, 0.01), now, defaults, std::nullopt).DateString(),
      "2026-03-07");
}

TEST(Engine, AbsurdCoefficientsStayFinite) {
  ModelConfig slow = DefaultConfig();
  // At the 10 C fallback this factor applies, so the loss is almost zero and 50 divided by it is
  // about 3.5e300 days, far beyond an int. The count must be capped at 36500 before it is
  // converted, for the text and for the date.
  slow.Temp.CoolFactor = 1e-300;
  const Time now = at(2026, 3, 6);
  Plant p = plant(7, false, 50);
  slow.FallbackTempC = 10;
  slow.RefreshPlantState(p, now);
  EXPECT_EQ(p.NextAction, "Water in 36500 days");
  EXPECT_EQ(slow.WateringDueDate(p, now, 10).DateString(),
            now.DateOnly().AddDays(36500).DateString());
}

TEST(Engine, PackageOperationsRepairTheConfiguration) {
  const Time from = at(2026, 4, 1, 0), to = at(2026, 4, 2, 0);
  Plant withZero = plant(10, false, 100), withDefaults = withZero;
  // The free functions normalise what they are given, so an all-zero configuration behaves like
  // the defaults. Without that step the zero factors would remove the loss or spoil the division.
  ApplyElapsedDegradationWithConfig(withZero, from, to, ModelConfig{}, std::nullopt);
  ApplyElapsedDegradationWithConfig(withDefaults, from, to, defaults, std::nullopt);
  EXPECT_EQ(withZero.WaterLevel, withDefaults.WaterLevel);
  EXPECT_EQ(withZero.NextAction, withDefaults.NextAction);
  EXPECT_EQ(WateringDueDateWithConfig(withZero, to, ModelConfig{}, std::nullopt).DateString(),
            WateringDueDateWithConfig(withZero, to, defaults, std::nullopt).DateString());
}

}  // namespace
}  // namespace vesk::model
