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
// A plant brought to `at` by the loss since its stamp, on a repaired `cfg`:
// the one step the dashboard and the reports take. A plant without a stamp
// starts counting from `at`; a new plant, or one already at `at` or later,
// stays as it is. True when anything moved.
bool BringToDate(const ModelConfig& cfg, Plant& plant, const Time& at,
                 std::optional<double> liveTempC, DayMemo& days);

Time WateringDueDateWithConfig(const Plant& plant, const Time& from, const ModelConfig& cfg,
                               std::optional<double> liveTempC);
DueResult IsDueOnDateWithConfig(const Plant& plant, const Time& day, const Time& now,
                                const ModelConfig& cfg, std::optional<double> liveTempC);

}  // namespace vesk::model
