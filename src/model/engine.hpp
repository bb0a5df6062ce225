#pragma once
// The engine's package operations: each normalises the configuration it is
// given before use. Operations that read the clock take "now" last.

#include "model/config.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::model {

// A plant waits for water now: its state says so or its soil is dry.
bool NeedsWaterNow(const Plant& plant);

void WaterPlant(Plant& plant, const Time& now = Time::Now());
void RefreshPlantState(Plant& plant, const Time& now = Time::Now());
void RefreshPlantStateWithConfig(Plant& plant, const ModelConfig& cfg, bool liveWeather,
                                 double liveTempC, const Time& now = Time::Now());
bool PostponeWateringWithConfig(Plant& plant, const ModelConfig& cfg, bool liveWeather,
                                double liveTempC, const Time& now = Time::Now());
void ApplyElapsedDegradationWithConfig(Plant& plant, const Time& from, const Time& to,
                                       const ModelConfig& cfg, bool liveWeather, double liveTempC);
Time WateringDueDateWithConfig(const Plant& plant, const Time& from, const ModelConfig& cfg,
                               bool liveWeather, double liveTempC);
DueResult IsDueOnDateWithConfig(const Plant& plant, const Time& day, const Time& now,
                                const ModelConfig& cfg, bool liveWeather, double liveTempC);

}  // namespace vesk::model
