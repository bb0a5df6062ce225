#include <string>

#include "statuscli/jsonwriter.hpp"
#include "statuscli/report.hpp"
#include "statuscli/statuscli.hpp"

namespace vesk::statuscli {
namespace {

// One plant as a JSON object at indent level 1 (inside the array).
Error toPlantJSON(std::string& out, const Snapshot& s, const model::Plant& p) {
  model::Time due = dueDate(s, p);
  bool first = true;
  // Starts a field: the separator after the previous one, the key.
  auto key = [&](std::string_view k) {
    out += first ? "  {\n    \"" : ",\n    \"";
    first = false;
    out += k;
    out += "\": ";
  };
  auto text = [&](std::string_view k, std::string_view v) {
    key(k);
    json::AppendString(out, v);
  };
  auto raw = [&](std::string_view k, std::string_view v) {
    key(k);
    out += v;
  };
  raw("id", std::to_string(p.ID));
  text("name", p.Name);
  text("location", p.Location);
  raw("base_interval_days", std::to_string(p.BaseIntervalDays));
  raw("is_outdoor", p.IsOutdoor ? "true" : "false");
  key("water_level");
  if (Error err = json::AppendNumber(out, p.WaterLevel)) return err;
  raw("consecutive_postpones", std::to_string(p.ConsecutivePostpones));
  text("state", model::StateText(p.State));
  text("next_action", p.NextAction);
  text("last_updated_at", p.LastUpdatedAt.UTC().FormatRFC3339());
  text("created_at", p.CreatedAt.UTC().FormatRFC3339());
  raw("needs_watering", plantNeedsWatering(s, p, due) ? "true" : "false");
  text("watering_due_date", due.Local().DateString());
  raw("days_until_watering", std::to_string(daysUntil(s.now, due)));
  out += "\n  }";
  return {};
}

}  // namespace

Error PrintJSON(std::ostream& out, db::Store& store) {
  auto loaded = loadPlants(store);
  if (!loaded) return loaded.error();
  const Snapshot& s = *loaded;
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
