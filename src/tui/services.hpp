#pragma once
// What the dashboard does I/O through: the store, the weather service and
// the clock, held together in one member of the model (Model::services) so
// that everything reaching outside goes through it. Commands copy what they
// need from here.

#include <functional>
#include <memory>

#include "db/store.hpp"
#include "model/time.hpp"
#include "weather/service.hpp"

namespace vesk::tui {

struct Services {
  db::Store* store = nullptr;
  std::shared_ptr<const weather::Service> weather;
  // Where "now" comes from; empty means the system clock. Tests pin it.
  std::function<model::Time()> clock;

  model::Time now() const { return clock ? clock() : model::Time::Now(); }
};

}  // namespace vesk::tui
