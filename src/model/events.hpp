#pragma once
// The care log's event types the program writes and reads.

#include <optional>
#include <string_view>

namespace vesk::model {

inline constexpr std::string_view EventWatered = "watered";
inline constexpr std::string_view EventPostponed = "postponed";
inline constexpr std::string_view EventSuggestion = "suggestion";
inline constexpr std::string_view EventAdded = "added";
inline constexpr std::string_view EventUpdated = "updated";
inline constexpr std::string_view EventWeather = "weather";
inline constexpr std::string_view EventTaskDone = "task_done";
inline constexpr std::string_view EventNote = "note";
// Written only by the sample garden; shown as notes.
inline constexpr std::string_view EventAlert = "alert";
inline constexpr std::string_view EventRain = "rain";

// What the user noted about a plant: kept in the log, never a watering, so
// the engine, the calendar and the reports pass over them.
enum class JournalKind { Note, Fertilized, Repotted, Pruned };
inline constexpr JournalKind kJournalKinds[] = {JournalKind::Note, JournalKind::Fertilized,
                                                JournalKind::Repotted, JournalKind::Pruned};

constexpr std::string_view EventTypeOf(JournalKind kind) {
  switch (kind) {
    case JournalKind::Note: return EventNote;
    case JournalKind::Fertilized: return "fertilized";
    case JournalKind::Repotted: return "repotted";
    case JournalKind::Pruned: return "pruned";
  }
  return EventNote;
}

// The journal kind an event type names, if it names one.
constexpr std::optional<JournalKind> JournalKindOf(std::string_view eventType) {
  for (JournalKind k : kJournalKinds) {
    if (EventTypeOf(k) == eventType) return k;
  }
  return std::nullopt;
}

}  // namespace vesk::model
