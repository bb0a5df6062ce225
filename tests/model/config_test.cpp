/*
 * Checks the built-in coefficients, the repair of out-of-range fields, and the mapping from month
 * to season. Each repair case starts from the defaults, applies one edit to make the input and
 * another to make the expected result, then normalises the input and compares field by field. An
 * empty second edit therefore means that the input must be repaired back to the defaults.
 */
#include "model/config.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vesk::model {
namespace {

// Compares with exact equality, since a field is expected to be either kept or replaced, not
// recomputed. A NaN that survives repair also fails here, because NaN is unequal to itself. A
// field added to ModelConfig must be added here too, or its repair goes unchecked.
void expectSameConfig(const ModelConfig& got, const ModelConfig& want, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(got.FallbackTempC, want.FallbackTempC);
  EXPECT_EQ(got.WaterSoonPercent, want.WaterSoonPercent);
  EXPECT_EQ(got.PostponeBoostPercent, want.PostponeBoostPercent);
  EXPECT_EQ(got.PostponeSuggestAfter, want.PostponeSuggestAfter);
  EXPECT_EQ(got.Season.Winter, want.Season.Winter);
  EXPECT_EQ(got.Season.Spring, want.Season.Spring);
  EXPECT_EQ(got.Season.Summer, want.Season.Summer);
  EXPECT_EQ(got.Season.Autumn, want.Season.Autumn);
  EXPECT_EQ(got.Rain.LightMM, want.Rain.LightMM);
  EXPECT_EQ(got.Rain.HeavyMM, want.Rain.HeavyMM);
  EXPECT_EQ(got.Rain.BaseShiftHours, want.Rain.BaseShiftHours);
  EXPECT_EQ(got.Temp.CoolThresholdC, want.Temp.CoolThresholdC);
  EXPECT_EQ(got.Temp.CoolFactor, want.Temp.CoolFactor);
  EXPECT_EQ(got.Temp.HotThresholdC, want.Temp.HotThresholdC);
  EXPECT_EQ(got.Temp.HotSlope, want.Temp.HotSlope);
}

TEST(ModelConfig, DefaultsAreTheBuiltInCoefficients) {
  ModelConfig want;
  want.FallbackTempC = 22;
  want.WaterSoonPercent = 20;
  want.PostponeBoostPercent = 15;
  want.PostponeSuggestAfter = 2;
  want.Season = {0.5, 1.0, 1.5, 0.75};
  want.Rain = {1.0, 10.0, 24};
  want.Temp = {20, 0.8, 27, 0.05};
  expectSameConfig(DefaultConfig(), want, "defaults");
  expectSameConfig(NormalizeModelConfig(ModelConfig{}), want, "all zero");
}

TEST(ModelConfig, NormalizeReplacesOnlyFailingFields) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using Edit = std::function<void(ModelConfig&)>;
  struct Case {
    const char* name;
    Edit input;  // applied to the defaults
    Edit want;   // applied to the defaults
  } cases[] = {
      {"fallback 1 kept", [](auto& c) { c.FallbackTempC = 1; },
       [](auto& c) { c.FallbackTempC = 1; }},
      {"fallback 40 kept", [](auto& c) { c.FallbackTempC = 40; },
       [](auto& c) { c.FallbackTempC = 40; }},
      {"fallback 0.5", [](auto& c) { c.FallbackTempC = 0.5; }, [](auto&) {}},
      {"fallback 40.5", [](auto& c) { c.FallbackTempC = 40.5; }, [](auto&) {}},
      {"soon 100 kept", [](auto& c) { c.WaterSoonPercent = 100; },
       [](auto& c) { c.WaterSoonPercent = 100; }},
      {"soon 0", [](auto& c) { c.WaterSoonPercent = 0; }, [](auto&) {}},
      {"soon 100.1", [](auto& c) { c.WaterSoonPercent = 100.1; }, [](auto&) {}},
      {"boost 100 kept", [](auto& c) { c.PostponeBoostPercent = 100; },
       [](auto& c) { c.PostponeBoostPercent = 100; }},
      {"boost 0", [](auto& c) { c.PostponeBoostPercent = 0; }, [](auto&) {}},
      {"boost 100.1", [](auto& c) { c.PostponeBoostPercent = 100.1; }, [](auto&) {}},
      {"suggest 1 kept", [](auto& c) { c.PostponeSuggestAfter = 1; },
       [](auto& c) { c.PostponeSuggestAfter = 1; }},
      {"suggest 0", [](auto& c) { c.PostponeSuggestAfter = 0; }, [](auto&) {}},
      {"suggest -4", [](auto& c) { c.PostponeSuggestAfter = -4; }, [](auto&) {}},
      {"seasons kept",
       [](auto& c) {
         c.Season = {0.1, 2, 3, 0.2};
       },
       [](auto& c) {
         c.Season = {0.1, 2, 3, 0.2};
       }},
      {"season 0 and negative",
       [](auto& c) {
         c.Season.Winter = 0;
         c.Season.Summer = -1;
       },
       [](auto&) {}},
      {"light 0, heavy 0.5 below repaired light",
       [](auto& c) {
         // Light is repaired first, from 0 to 1. Heavy is then judged against 1, so 0.5 fails and
         // becomes 10; judged against the raw 0 it would have passed.
         c.Rain.LightMM = 0;
         c.Rain.HeavyMM = 0.5;
       },
       [](auto&) {}},
      {"heavy equal to light",
       [](auto& c) {
         // Heavy must lie strictly above light, so equality sends it back to 10 while the valid
         // light value stays.
         c.Rain.LightMM = 5;
         c.Rain.HeavyMM = 5;
       },
       [](auto& c) { c.Rain.LightMM = 5; }},
      {"heavy default stays below light",
       [](auto& c) {
         // 11 is not above 12, so heavy falls back to 10 and is not checked again. Light 12 with
         // heavy 10 is a possible outcome that users of the configuration must cope with.
         c.Rain.LightMM = 12;
         c.Rain.HeavyMM = 11;
       },
       [](auto& c) { c.Rain.LightMM = 12; }},
      {"rain kept",
       [](auto& c) {
         c.Rain = {2, 2.5, 6};
       },
       [](auto& c) {
         c.Rain = {2, 2.5, 6};
       }},
      {"shift hours 0", [](auto& c) { c.Rain.BaseShiftHours = 0; }, [](auto&) {}},
      {"hot default stays below cool",
       [](auto& c) {
         // The same rule for temperature: hot 29 falls back to 27 and stays below cool 30, so the
         // two thresholds end up crossed.
         c.Temp.CoolThresholdC = 30;
         c.Temp.HotThresholdC = 29;
       },
       [](auto& c) { c.Temp.CoolThresholdC = 30; }},
      {"negative cool threshold", [](auto& c) { c.Temp.CoolThresholdC = -5; }, [](auto&) {}},
      {"temp kept",
       [](auto& c) {
         c.Temp = {10, 0.5, 11, 2};
       },
       [](auto& c) {
         c.Temp = {10, 0.5, 11, 2};
       }},
      {"cool factor and slope 0",
       [](auto& c) {
         c.Temp.CoolFactor = 0;
         c.Temp.HotSlope = 0;
       },
       [](auto&) {}},
      {"NaN everywhere",
       [=](auto& c) {
         // NaN makes ordered comparisons false, so a check that only rejects values at or below a
         // limit would let it through.
         c.FallbackTempC = c.WaterSoonPercent = c.PostponeBoostPercent = nan;
         c.Season = {nan, nan, nan, nan};
         c.Rain = {nan, nan, nan};
         c.Temp = {nan, nan, nan, nan};
       },
       [](auto&) {}},
      {"NaN light, heavy judged against repaired light",
       [=](auto& c) {
         c.Rain.LightMM = nan;
         c.Rain.HeavyMM = 3;
       },
       [](auto& c) { c.Rain.HeavyMM = 3; }},
      {"infinite coefficients",
       [=](auto& c) {
         // Infinity is positive and above any finite light threshold, so a check without an upper
         // bound has to test for finiteness as well.
         c.Season.Spring = inf;
         c.Rain.HeavyMM = inf;
         c.Temp.HotSlope = inf;
       },
       [](auto&) {}},
  };
  for (const auto& c : cases) {
    ModelConfig in = DefaultConfig(), want = DefaultConfig();
    c.input(in);
    c.want(want);
    expectSameConfig(NormalizeModelConfig(in), want, c.name);
  }
}

TEST(ModelConfig, SeasonFromMonth) {
  // Index 0 is January. December shares winter with January and February, so that season wraps
  // round the end of the year.
  const Season want[12] = {Season::Winter, Season::Winter, Season::Spring, Season::Spring,
                           Season::Spring, Season::Summer, Season::Summer, Season::Summer,
                           Season::Autumn, Season::Autumn, Season::Autumn, Season::Winter};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(SeasonFromMonth(m), want[m - 1]) << "month " << m;
}

}  // namespace
}  // namespace vesk::model
