#pragma once
// The watering model's coefficients, their defaults and the repair rule for a
// configuration read from outside.

namespace vesk::model {

struct SeasonCoeffs {
  double Winter = 0;
  double Spring = 0;
  double Summer = 0;
  double Autumn = 0;
};

struct RainCoeffs {
  double LightMM = 0;
  double HeavyMM = 0;
  double BaseShiftHours = 0;
};

struct TempCoeffs {
  double CoolThresholdC = 0;
  double CoolFactor = 0;
  double HotThresholdC = 0;
  double HotSlope = 0;
};

struct ModelConfig {
  double FallbackTempC = 0;
  double WaterSoonPercent = 0;
  double PostponeBoostPercent = 0;
  int PostponeSuggestAfter = 0;
  SeasonCoeffs Season;
  RainCoeffs Rain;
  TempCoeffs Temp;
};

enum class Season { Winter, Spring, Summer, Autumn };

ModelConfig DefaultConfig();
ModelConfig NormalizeModelConfig(const ModelConfig& cfg);
Season SeasonFromMonth(int month);  // 1..12

}  // namespace vesk::model
