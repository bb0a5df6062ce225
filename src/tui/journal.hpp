#pragma once
// The journal entry (the plants tab's "n"): a note or other care the user
// did (fertilised, repotted, pruned), kept in the care log beside the
// waterings but never counted as one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/events.hpp"
#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

inline constexpr std::size_t kJournalMaxChars = 200;

struct JournalDialog {
  enum class Focus { Text, Kind };
  int64_t plantID = 0;
  Focus focus = Focus::Text;
  std::string text;
  model::JournalKind kind = model::JournalKind::Note;

  // Typed or pasted characters, up to 200 of them; control characters and
  // non-characters are dropped, as in every field.
  void appendText(std::u32string_view typed);
  void backspace();

  friend bool operator==(const JournalDialog&, const JournalDialog&) = default;
};

// Opens on the focused plant with the text focused; without one, says so.
void openJournalEntry(Model& m);
Cmd handleJournalKey(Model& m, const term::KeyMsg& key);
Cmd handleJournalPaste(Model& m, std::u32string_view runes);
std::string renderJournalDialog(const Model& m);

// The icon the care log shows before a journal entry.
std::string_view journalIcon(model::JournalKind kind);

}  // namespace vesk::tui
