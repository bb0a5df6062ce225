#include <string>

#include "statuscli/jsonwriter.hpp"
#include "statuscli/report.hpp"
#include "statuscli/statuscli.hpp"

namespace vesk::statuscli {
namespace {

// One plant as a JSON object at indent level 1 (inside the array).
Error toPlantJSON(std::string& out, const Snapshot& s, const model::Plant& p) {
  model::Time due = dueDate(s, p);
  auto key = [&](std::string_view k) {
    out += "    \"";
    out += k;
    out += "\": ";
  };
  out += "  {\n";
  key("id");
  out += std::to_string(p.ID);
  out += ",\n";
  key("name");
  json::AppendString(out, p.Name);
  out += ",\n";
  key("location");
  json::AppendString(out, p.Location);
  out += ",\n";
  key("base_interval_days");
  out += std::to_string(p.BaseIntervalDays);
  out += ",\n";
  key("is_outdoor");
  out += p.IsOutdoor ? "true" : "false";
  out += ",\n";
  key("water_level");
  if (Error err = json::AppendNumber(out, p.WaterLevel)) return err;
  out += ",\n";
  key("consecutive_postpones");
  out += std::to_string(p.ConsecutivePostpones);
  out += ",\n";
  key("state");
  json::AppendString(out, p.State);
  out += ",\n";
  key("next_action");
  json::AppendString(out, p.NextAction);
  out += ",\n";
  key("last_updated_at");
  json::AppendString(out, p.LastUpdatedAt.UTC().FormatRFC3339());
  out += ",\n";
  key("created_at");
  json::AppendString(out, p.CreatedAt.UTC().FormatRFC3339());
  out += ",\n";
  key("needs_watering");
  out += plantNeedsWatering(s, p, due) ? "true" : "false";
  out += ",\n";
  key("watering_due_date");
  json::AppendString(out, due.Local().DateString());
  out += ",\n";
  key("days_until_watering");
  out += std::to_string(daysUntil(s.now, due));
  out += "\n  }";
  return {};
}

}  // namespace

Error PrintJSON(std::ostream& out, db::Store& store) {
  auto loaded = loadPlants(store);
  if (!loaded.ok()) return loaded.err;
  const Snapshot& s = loaded.value;
  if (s.plants.empty()) return writeAll(out, "[]\n");

  // A level with no JSON form fails the report before anything is printed.
  for (const auto& p : s.plants) {
    std::string probe;
    if (Error err = json::AppendNumber(probe, p.WaterLevel)) return err;
  }
  // Written in pieces through one reused buffer: a large garden's JSON need
  // not sit in memory whole.
  constexpr size_t kChunk = 64 * 1024;
  std::string text;
  text.reserve(kChunk + 1024);
  text += "[\n";
  for (size_t i = 0; i < s.plants.size(); ++i) {
    if (i > 0) text += ",\n";
    if (Error err = toPlantJSON(text, s, s.plants[i])) return err;
    if (text.size() >= kChunk) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      if (!out) return Error::New("write error: output stream failed");
      text.clear();
    }
  }
  text += "\n]\n";
  return writeAll(out, text);
}

}  // namespace vesk::statuscli
