// Ticked watering tasks of the calendar.
#include "db/inserts.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "model/events.hpp"

namespace vesk::db {

Error StoreTx::MarkTaskDone(int64_t plantID, const model::Time& day, std::string_view message) {
  // Noon, well inside the day, whatever reads the stamp.
  model::Time at = model::Time::Date(day.Year(), day.Month(), day.Day(), 12, 0, 0, 0, day.zone());
  return insertCareLog(conn_, plantID, model::EventTaskDone, message, at);
}

Error StoreTx::UnmarkTaskDone(int64_t plantID, const model::Time& day) {
  // The stamp's own date, as the calendar reads it: SQLite's date() would move
  // noon at +13:00 or +14:00 to the day before, leaving the mark in place.
  auto r = conn_.Exec(
      "DELETE FROM care_log WHERE plant_id = ? AND event_type = ? "
      "AND substr(created_at, 1, 10) = ?",
      {plantID, model::EventTaskDone, day.DateString()});
  return r.error();
}

Error Store::MarkTaskDone(int64_t plantID, const model::Time& day, std::string_view message) {
  return Transact([&](StoreTx& tx) { return tx.MarkTaskDone(plantID, day, message); });
}

Error Store::UnmarkTaskDone(int64_t plantID, const model::Time& day) {
  return Transact([&](StoreTx& tx) { return tx.UnmarkTaskDone(plantID, day); });
}

}  // namespace vesk::db
