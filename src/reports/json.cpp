#include <charconv>
#include <cstdint>
#include <string>

#include "reports/jsonwriter.hpp"
#include "reports/report.hpp"
#include "reports/reports.hpp"

namespace vesk::reports {
namespace {

void appendInteger(std::string& out, int64_t value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// One plant as a JSON object at indent level 1 (inside the array). Each key
// comes with the separator before it as one literal.
Error toPlantJSON(std::string& out, const Snapshot& s, const model::Plant& p) {
  const model::Time due = dueDate(s, p);
  out += "  {\n    \"id\": ";
  appendInteger(out, p.ID);
  out += ",\n    \"name\": ";
  json::AppendString(out, p.Name);
  out += ",\n    \"location\": ";
  json::AppendString(out, p.Location);
  out += ",\n    \"base_interval_days\": ";
  appendInteger(out, p.BaseIntervalDays);
  out += p.IsOutdoor ? ",\n    \"is_outdoor\": true" : ",\n    \"is_outdoor\": false";
  out += ",\n    \"water_level\": ";
  if (Error err = json::AppendNumber(out, p.WaterLevel)) return err;
  out += ",\n    \"consecutive_postpones\": ";
  appendInteger(out, p.ConsecutivePostpones);
  out += ",\n    \"state\": ";
  json::AppendString(out, model::StateText(p.State));
  out += ",\n    \"next_action\": ";
  json::AppendString(out, p.NextAction);
  out += ",\n    \"last_updated_at\": ";
  json::AppendString(out, p.LastUpdatedAt.UTC().FormatRFC3339());
  out += ",\n    \"created_at\": ";
  json::AppendString(out, p.CreatedAt.UTC().FormatRFC3339());
  out += plantNeedsWatering(s, p, due) ? ",\n    \"needs_watering\": true"
                                       : ",\n    \"needs_watering\": false";
  out += ",\n    \"watering_due_date\": ";
  json::AppendString(out, due.Local().DateString());
  out += ",\n    \"days_until_watering\": ";
  appendInteger(out, daysUntil(s.now, due));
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

}  // namespace vesk::reports
