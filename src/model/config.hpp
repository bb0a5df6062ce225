#pragma once
// The watering model's coefficients, their defaults and the repair rule for a
// configuration read from outside.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::model {

struct PrecipitationResult {
  bool applied = false;
  double shiftHours = 0;
  double levelAdded = 0;
};

struct DueResult {
  bool due = false;
  bool urgent = false;
};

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

// The calendar days a garden's plants walk through when their loss is brought
// up to date. After its first day every plant meets the same midnights, and
// plants stored together start from the same stamp, so each day's end and
// month are worked out once per garden instead of once per plant; the answers
// are the very ones the walk would work out itself.
class DayMemo {
 public:
  struct Day {
    Time end;   // the midnight that starts the next calendar day
    int month;  // the month of the day's start
  };
  // The calendar day that starts at `start`, in start's zone.
  static Day Compute(const Time& start);
  // The same, remembered for starts in the first zone asked about.
  Day From(const Time& start);

 private:
  std::optional<Zone> zone_;
  std::unordered_map<int64_t, Day> days_;
};

struct ModelConfig {
  double FallbackTempC = 0;
  double WaterSoonPercent = 0;
  double PostponeBoostPercent = 0;
  int PostponeSuggestAfter = 0;
  SeasonCoeffs Season;
  RainCoeffs Rain;
  TempCoeffs Temp;

  // The arithmetic below uses the configuration exactly as it is; the package
  // operations of engine.hpp normalise first. Operations that read the clock
  // take "now" last so callers and tests can pin it.
  PrecipitationResult ApplyPrecipitationAt(Plant& plant, const Time& at, double precipMM,
                                           double tempC) const;
  double RainShiftFactor(int month) const;
  double RainShiftHours(const Plant* plant, const Time& at) const;  // plant may be null
  double SeasonCoefficient(const Plant* plant, const Time& at) const;
  // The same for a day whose month is already known.
  double SeasonCoefficientInMonth(const Plant& plant, int month) const;
  double DeltaVForPlant(const Plant& plant, const Time& at, double tempC) const;
  // Days are looked up in memo when one is given.
  void ApplyElapsedDegradationAt(Plant& plant, const Time& from, const Time& to,
                                 std::optional<double> liveTempC, DayMemo* memo = nullptr) const;
  bool PostponeWatering(Plant& plant, std::optional<double> liveTempC, const Time& now) const;
  std::string FormatNextAction(const Plant& plant, double tempC, const Time& now) const;
  Time WateringDueDate(const Plant& plant, const Time& from, double tempC) const;
  DueResult IsDueOnDate(const Plant& plant, const Time& day, const Time& now, double tempC) const;

  // The live temperature for an outdoor plant when there is a finite one,
  // else FallbackTempC.
  double TempForPlant(const Plant& plant, std::optional<double> liveTempC) const;
  double TempFactor(double tempC) const;
  double OutdoorSeasonCoefficient(const Time& at) const;
  double seasonReferenceK() const;
  // State refresh at the configuration's FallbackTempC.
  void RefreshPlantState(Plant& plant, const Time& now) const;
  void refreshPlantStateAtTemp(Plant& plant, double tempC, const Time& now) const;
};

double DeltaV(int baseIntervalDays, double seasonCoefficient, double tempFactor);

enum class Season { Winter, Spring, Summer, Autumn };

ModelConfig DefaultConfig();
ModelConfig NormalizeModelConfig(const ModelConfig& cfg);
Season SeasonFromMonth(int month);  // 1..12

}  // namespace vesk::model
