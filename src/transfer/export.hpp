#pragma once
// The whole garden as one JSON document (-export), and what -import reads:
//
//   {
//     "format": "vesk-garden",
//     "version": 1,
//     "settings": {"default_interval_days": 7, "fallback_temp_c": 22, "weather_city": {...}},
//     "plants": [
//       {"id": 1, "name": "Ficus", ...every column...},
//       ...
//     ],
//     "care_log": [
//       {"id": 1, "plant_id": 1, "event_type": "watered", "message": "...", "created_at": "..."},
//       ...
//     ]
//   }
//
// One record per line, records in id order, keys in column order: the same
// garden gives the same bytes. A text that is not valid UTF-8 cannot be a
// JSON string; it is written as {"hex": "<its bytes>"} so it comes back as
// stored.

#include <ostream>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/store.hpp"

namespace vesk::transfer {

inline constexpr std::string_view kGardenFormat = "vesk-garden";
inline constexpr int kGardenVersion = 1;

Error PrintExport(std::ostream& out, db::Store& store);

// Appends s as a JSON string, or as {"hex": ...} when it is not valid UTF-8.
void appendGardenText(std::string& out, std::string_view s);

}  // namespace vesk::transfer
