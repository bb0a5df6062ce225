#include "model/config.hpp"

#include <cmath>

namespace vesk::model {
namespace {

// A value that is not a finite number fails every test: NaN would poison every
// level it touches, and infinity turns the arithmetic into NaN soon after.
bool finite(double v) { return std::isfinite(v); }

void keepIf(double& field, bool ok, double fallback) {
  if (!ok) field = fallback;
}

void normalizeSeasonCoeffs(SeasonCoeffs& s, const SeasonCoeffs& d) {
  keepIf(s.Winter, finite(s.Winter) && s.Winter > 0, d.Winter);
  keepIf(s.Spring, finite(s.Spring) && s.Spring > 0, d.Spring);
  keepIf(s.Summer, finite(s.Summer) && s.Summer > 0, d.Summer);
  keepIf(s.Autumn, finite(s.Autumn) && s.Autumn > 0, d.Autumn);
}

// HeavyMM is judged against the repaired LightMM, and a failing HeavyMM takes
// its default even when that ends up below LightMM.
void normalizeRainCoeffs(RainCoeffs& r, const RainCoeffs& d) {
  keepIf(r.LightMM, finite(r.LightMM) && r.LightMM > 0, d.LightMM);
  keepIf(r.HeavyMM, finite(r.HeavyMM) && r.HeavyMM > r.LightMM, d.HeavyMM);
  keepIf(r.BaseShiftHours, finite(r.BaseShiftHours) && r.BaseShiftHours > 0, d.BaseShiftHours);
}

void normalizeTempCoeffs(TempCoeffs& t, const TempCoeffs& d) {
  keepIf(t.CoolThresholdC, finite(t.CoolThresholdC) && t.CoolThresholdC > 0, d.CoolThresholdC);
  keepIf(t.CoolFactor, finite(t.CoolFactor) && t.CoolFactor > 0, d.CoolFactor);
  keepIf(t.HotThresholdC, finite(t.HotThresholdC) && t.HotThresholdC > t.CoolThresholdC,
         d.HotThresholdC);
  keepIf(t.HotSlope, finite(t.HotSlope) && t.HotSlope > 0, d.HotSlope);
}

}  // namespace

ModelConfig DefaultConfig() {
  ModelConfig c;
  c.FallbackTempC = 22;
  c.WaterSoonPercent = 20;
  c.PostponeBoostPercent = 15;
  c.PostponeSuggestAfter = 2;
  c.Season = SeasonCoeffs{0.5, 1.0, 1.5, 0.75};
  c.Rain = RainCoeffs{1.0, 10.0, 24};
  c.Temp = TempCoeffs{20, 0.8, 27, 0.05};
  return c;
}

ModelConfig NormalizeModelConfig(const ModelConfig& cfg) {
  const ModelConfig d = DefaultConfig();
  ModelConfig c = cfg;
  keepIf(c.FallbackTempC, c.FallbackTempC >= 1 && c.FallbackTempC <= 40, d.FallbackTempC);
  keepIf(c.WaterSoonPercent, c.WaterSoonPercent > 0 && c.WaterSoonPercent <= 100,
         d.WaterSoonPercent);
  keepIf(c.PostponeBoostPercent, c.PostponeBoostPercent > 0 && c.PostponeBoostPercent <= 100,
         d.PostponeBoostPercent);
  if (c.PostponeSuggestAfter < 1) c.PostponeSuggestAfter = d.PostponeSuggestAfter;
  normalizeSeasonCoeffs(c.Season, d.Season);
  normalizeRainCoeffs(c.Rain, d.Rain);
  normalizeTempCoeffs(c.Temp, d.Temp);
  return c;
}

Season SeasonFromMonth(int month) {
  switch (month) {
    case 3:
    case 4:
    case 5: return Season::Spring;
    case 6:
    case 7:
    case 8: return Season::Summer;
    case 9:
    case 10:
    case 11: return Season::Autumn;
    default: return Season::Winter;
  }
}

}  // namespace vesk::model
