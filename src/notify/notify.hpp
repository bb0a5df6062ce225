#pragma once
// -notify: one desktop notification for the plants that need water, each
// plant announced at most once a day.
//
// The plants come from the same loading and the same needs-watering rule as
// the summary. Which plants were announced today lives in a small memory file
// (notified.json, beside the weather cache); it is a hint like the cache: a
// missing, broken, foreign or other day's file reads as "nothing announced".
// A run that finds something new takes the memory file's write lock, reads
// it again, runs the command and only then writes the memory, all under that
// lock, so two runs at once announce each plant once. A failed command
// leaves the memory as it was, so the next run tries again.
//
// The command (settings key notify_command) is run directly, never through a
// shell: the title and body are two more arguments, whatever they contain.
//
//   if (Error err = Notify(std::cout, store)) ...  // prints nothing on success

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/store.hpp"
#include "i18n/catalog.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::notify {

// How long the notification command may run before it is killed.
inline constexpr std::chrono::seconds NotifyCommandTimeout{10};
// A memory file larger than this is not ours.
inline constexpr std::size_t NotifyMemoryMaxBytes = 1024 * 1024;
// Which plants were announced today: in the folder of disposable files, beside
// the weather cache.
inline constexpr std::string_view NotifyMemoryFileName = "notified.json";
// Plants named in the body; the rest are counted on one more line.
inline constexpr int NotifyMaxListed = 5;
// A plant's line is cut to this many terminal cells.
inline constexpr int NotifyMaxLineWidth = 60;

// The memory file's contents: the local date (YYYY-MM-DD) and the plants
// announced on it.
struct NotifyMemory {
  std::string Day;
  std::set<int64_t> PlantIDs;
};

std::string EncodeNotifyMemory(const NotifyMemory& memory);
// The plants announced on `today`; anything doubtful gives none.
std::set<int64_t> AnnouncedOn(std::string_view text, std::string_view today);

struct Notification {
  std::string Title;
  std::string Body;
};

// Title and body for these plants, in their order; names are made harmless
// for any display (control characters and invalid UTF-8 replaced).
Notification ComposeNotification(const i18n::Catalog& cat, const std::vector<model::Plant>& plants);

// Why a notify_command cannot be used, before anything runs: not an array
// of texts, empty, or a path naming a directory.
std::optional<std::string> NotifyCommandProblem(const db::AppSettings& settings);

// Runs the command's words followed by the extra arguments, without a shell
// (the program is looked up in PATH unless it holds a slash), stdin from
// /dev/null, stdout and stderr captured. Success is exit status 0 within the
// time limit; otherwise the error names the command (its own words, not the
// extra arguments) and quotes its output.
Error RunNotifyCommand(const std::vector<std::string>& command,
                       const std::vector<std::string>& extra, std::chrono::milliseconds timeout);

// The whole of -notify at a given time, with a given command time limit.
Error NotifyAt(db::Store& store, const model::Time& now, std::chrono::milliseconds timeout);

// The report's entry: now, the standard limit; prints nothing.
Error Notify(std::ostream& out, db::Store& store);

}  // namespace vesk::notify
