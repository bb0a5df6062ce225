#pragma once
// Typing into a one-line text field: which keys type and which keep their
// meaning, and how typed text lands in a field with a limit. Every room with
// a text field (the plant form, the city search, and any dialog that asks
// for a line of text) uses these, so a field takes what people type the
// same way everywhere.
//
// While a text field has the focus, every typed character is text: the space
// key, "q" and the digits too, and a burst of characters that arrived
// together. Named keys (esc, enter, tab, the arrows, backspace) and ctrl or
// alt chords keep their meaning; ctrl+c still quits.

#include <cstddef>
#include <string>
#include <string_view>

#include "term/input.hpp"

namespace vesk::tui {

// The key is typed into a focused text field rather than acting as a command.
bool typesIntoTextField(const term::KeyMsg& key);

// Appends typed characters to a field that takes characters while it holds
// fewer than maxBytes bytes (UTF-8), so the last one may take it a few bytes
// past the limit. Control characters and non-characters are dropped. Stops
// at the limit without looking at the rest, so a huge burst costs nothing.
// Returns whether the field changed.
bool appendToTextField(std::string& field, std::u32string_view typed, std::size_t maxBytes);

}  // namespace vesk::tui
