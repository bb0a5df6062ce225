// Ticked watering tasks of the calendar.
#include "db/store.hpp"
#include "db/sqlite.hpp"

namespace vesk::db {

Error Store::MarkTaskDone(int64_t plantID, const model::Time& day, std::string_view message) {
  // Noon keeps the entry on its calendar day even when SQLite reads the stamp in UTC.
  model::Time at = model::Time::Date(day.Year(), day.Month(), day.Day(), 12, 0, 0, 0, day.zone());
  return addCareLogAt(plantID, "task_done", message, at);
}

Error Store::UnmarkTaskDone(int64_t plantID, const model::Time& day) {
  auto r = db_->Exec(
      "DELETE FROM care_log WHERE plant_id = ? AND event_type = 'task_done' "
      "AND date(created_at) = ?",
      {plantID, day.DateString()});
  return r.err;
}

}  // namespace vesk::db
