#include "model/engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace vesk::model {
namespace {

constexpr std::string_view textConfigure = "Configure interval";
constexpr std::string_view textWaterNow = "WATER NOW!";

// Elapsed hours as whole hours plus the fraction of the last one, so a span of
// whole hours converts without rounding.
double spanDays(Nanos d) {
  const int64_t hourNs = 3'600'000'000'000;
  const int64_t ns = d.count();
  // NOLINTNEXTLINE(bugprone-integer-division): the whole hours are meant
  const double hours = static_cast<double>(ns / hourNs) + static_cast<double>(ns % hourNs) / 3.6e12;
  return hours / 24;
}

// Midnight that starts the calendar day after t's, in t's zone; c is t's
// calendar and clock.
Time nextMidnight(const Time& t, const CivilTime& c) {
  Time next = Time::Date(c.year, c.month, c.day + 1, 0, 0, 0, 0, t.zone());
  if (next > t) return next;
  // A clock turned back across midnight repeats the end of t's day, and the
  // first midnight then lies behind t; take the one that follows it instead.
  const Nanos sinceMidnight = std::chrono::hours(c.hour) + std::chrono::minutes(c.minute) +
                              std::chrono::seconds(c.second) + Nanos(c.nanosecond);
  return t.Add(std::chrono::hours(24) - sinceMidnight);
}

}  // namespace

DayMemo::Day DayMemo::Compute(const Time& start) {
  const CivilTime c = start.Civil();
  return {nextMidnight(start, c), c.month};
}

DayMemo::Day DayMemo::From(const Time& start) {
  if (!zone_) zone_ = start.zone();
  if (start.zone() != *zone_) return Compute(start);
  const int64_t key = start.instant().time_since_epoch().count();
  if (auto it = days_.find(key); it != days_.end()) return it->second;
  return days_.emplace(key, Compute(start)).first->second;
}

double DeltaV(int baseIntervalDays, double seasonCoefficient, double tempFactor) {
  if (baseIntervalDays <= 0) return 0;
  return 100.0 / baseIntervalDays * seasonCoefficient * tempFactor;
}

double ModelConfig::DeltaVForPlant(const Plant& plant, const Time& at, double tempC) const {
  return DeltaV(plant.BaseIntervalDays, SeasonCoefficient(&plant, at), TempFactor(tempC));
}

void ModelConfig::ApplyElapsedDegradationAt(Plant& plant, const Time& from, const Time& to,
                                            std::optional<double> liveTempC, DayMemo* memo) const {
  if (plant.State == PlantState::New || plant.BaseIntervalDays <= 0) return;
  // An unset stamp would read as 1970 and drain the plant in one go.
  if (from.IsZero() || to.IsZero() || to <= from) return;
  const double tempC = TempForPlant(plant, liveTempC);
  const double tempFactor = TempFactor(tempC);
  // One segment per calendar day, so each day is charged at its own month's season.
  Time cur = from;
  while (cur < to) {
    const DayMemo::Day day = memo != nullptr ? memo->From(cur) : DayMemo::Compute(cur);
    const Time end = day.end < to ? day.end : to;
    const double days = spanDays(end - cur);
    if (days > 0) {
      const double loss =
          DeltaV(plant.BaseIntervalDays, SeasonCoefficientInMonth(plant, day.month), tempFactor);
      plant.WaterLevel = std::max(0.0, plant.WaterLevel - loss * days);
    }
    cur = end;
  }
  plant.LastUpdatedAt = to;
  refreshPlantStateAtTemp(plant, tempC, to);
}

void ModelConfig::refreshPlantStateAtTemp(Plant& plant, double tempC, const Time& now) const {
  if (plant.BaseIntervalDays <= 0 || plant.State == PlantState::New) {
    plant.State = PlantState::New;
    plant.NextAction = textConfigure;
    return;
  }
  if (plant.WaterLevel <= 0) {
    plant.State = PlantState::WaterNow;
    plant.NextAction = textWaterNow;
    return;
  }
  if (plant.State != PlantState::ShiftedByRain) plant.State = PlantState::Normal;
  plant.NextAction = FormatNextAction(plant, tempC, now);
}

void ModelConfig::RefreshPlantState(Plant& plant, const Time& now) const {
  refreshPlantStateAtTemp(plant, FallbackTempC, now);
}

bool ModelConfig::PostponeWatering(Plant& plant, std::optional<double> liveTempC,
                                   const Time& now) const {
  plant.ConsecutivePostpones++;
  plant.WaterLevel = std::min(100.0, plant.WaterLevel + PostponeBoostPercent);
  plant.LastUpdatedAt = now;
  refreshPlantStateAtTemp(plant, TempForPlant(plant, liveTempC), now);
  return plant.ConsecutivePostpones >= PostponeSuggestAfter;
}

PrecipitationResult ModelConfig::ApplyPrecipitationAt(Plant& plant, const Time& at, double precipMM,
                                                      double tempC) const {
  // A reading that is not a number says nothing about rain.
  if (!plant.IsOutdoor || std::isnan(precipMM) || precipMM < Rain.LightMM) return {};
  if (precipMM > Rain.HeavyMM) {
    plant.WaterLevel = 100;
    plant.State = PlantState::Normal;
    plant.ConsecutivePostpones = 0;
    plant.LastUpdatedAt = at;
    refreshPlantStateAtTemp(plant, tempC, at);
    return {true, 0, 0};
  }
  const double hours = RainShiftHours(&plant, at);
  // The season acts through the hours already, hence coefficient 1 here; an
  // unconfigured interval gains nothing rather than an infinite amount.
  const double added = DeltaV(plant.BaseIntervalDays, 1, TempFactor(tempC)) * (hours / 24);
  plant.WaterLevel = std::min(100.0, plant.WaterLevel + added);
  plant.State = PlantState::ShiftedByRain;
  plant.LastUpdatedAt = at;
  refreshPlantStateAtTemp(plant, tempC, at);
  return {true, hours, added};
}

// Package operations: a configuration from outside is repaired before use.

bool NeedsWaterNow(const Plant& plant) {
  return plant.State == PlantState::WaterNow || plant.WaterLevel <= 0;
}

void WaterPlant(Plant& plant, const Time& now) {
  plant.WaterLevel = 100;
  plant.ConsecutivePostpones = 0;
  plant.State = PlantState::Normal;
  plant.LastUpdatedAt = now;
  // Deliberately the built-in coefficients: the next elapsed-loss step
  // recomputes the text with the user's.
  DefaultConfig().RefreshPlantState(plant, now);
}

void RefreshPlantState(Plant& plant, const Time& now) {
  DefaultConfig().RefreshPlantState(plant, now);
}

void RefreshPlantStateWithConfig(Plant& plant, const ModelConfig& cfg,
                                 std::optional<double> liveTempC, const Time& now) {
  const ModelConfig c = NormalizeModelConfig(cfg);
  c.refreshPlantStateAtTemp(plant, c.TempForPlant(plant, liveTempC), now);
}

bool PostponeWateringWithConfig(Plant& plant, const ModelConfig& cfg,
                                std::optional<double> liveTempC, const Time& now) {
  return NormalizeModelConfig(cfg).PostponeWatering(plant, liveTempC, now);
}

void ApplyElapsedDegradationWithConfig(Plant& plant, const Time& from, const Time& to,
                                       const ModelConfig& cfg, std::optional<double> liveTempC) {
  NormalizeModelConfig(cfg).ApplyElapsedDegradationAt(plant, from, to, liveTempC);
}

bool BringToDate(const ModelConfig& cfg, Plant& plant, const Time& at,
                 std::optional<double> liveTempC, DayMemo& days) {
  if (plant.State == PlantState::New || plant.BaseIntervalDays <= 0) return false;
  if (plant.LastUpdatedAt.IsZero()) {
    plant.LastUpdatedAt = at;
    return true;
  }
  if (at <= plant.LastUpdatedAt) return false;
  cfg.ApplyElapsedDegradationAt(plant, plant.LastUpdatedAt, at, liveTempC, &days);
  return true;
}

Time WateringDueDateWithConfig(const Plant& plant, const Time& from, const ModelConfig& cfg,
                               std::optional<double> liveTempC) {
  const ModelConfig c = NormalizeModelConfig(cfg);
  return c.WateringDueDate(plant, from, c.TempForPlant(plant, liveTempC));
}

DueResult IsDueOnDateWithConfig(const Plant& plant, const Time& day, const Time& now,
                                const ModelConfig& cfg, std::optional<double> liveTempC) {
  const ModelConfig c = NormalizeModelConfig(cfg);
  return c.IsDueOnDate(plant, day, now, c.TempForPlant(plant, liveTempC));
}

}  // namespace vesk::model
