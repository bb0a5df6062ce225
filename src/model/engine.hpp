#pragma once
// The engine's package operations: each normalises the configuration it is
// given before use. Operations that depend on the day take "now" last, and
// "live" is the outdoor temperature from the weather service when there is one.

#include <optional>

#include "model/config.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::model {

// A plant waits for water now: its state says so or its soil is dry.
bool NeedsWaterNow(const Plant& plant);

void WaterPlant(Plant& plant, const Time& now);
void RefreshPlantState(Plant& plant, const Time& now);
void RefreshPlantStateWithConfig(Plant& plant, const ModelConfig& cfg,
                                 std::optional<double> liveTempC, const Time& now);
bool PostponeWateringWithConfig(Plant& plant, const ModelConfig& cfg,
                                std::optional<double> liveTempC, const Time& now);
void ApplyElapsedDegradationWithConfig(Plant& plant, const Time& from, const Time& to,
                                       const ModelConfig& cfg, std::optional<double> liveTempC);
Time WateringDueDateWithConfig(const Plant& plant, const Time& from, const ModelConfig& cfg,
                               std::optional<double> liveTempC);
DueResult IsDueOnDateWithConfig(const Plant& plant, const Time& day, const Time& now,
                                const ModelConfig& cfg, std::optional<double> liveTempC);

}  // namespace vesk::model
