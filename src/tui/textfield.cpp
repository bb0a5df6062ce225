// Typing into a one-line text field.
#include "tui/textfield.hpp"

#include "base/utf8.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

// Shift is not tested, as a shifted character is still text.
bool typesIntoTextField(const term::KeyMsg& key) { return key.IsText() && !key.ctrl && !key.alt; }

bool appendToTextField(std::string& field, std::u32string_view typed, std::size_t maxBytes) {
  bool changed = false;
  for (char32_t r : typed) {
    // With maxBytes 10 and 9 bytes held, a three-byte rune still lands, leaving 12.
    if (field.size() >= maxBytes) break;
    // Surrogates have no valid UTF-8 form.
    if (isControlRune(r) || (r >= 0xd800 && r <= 0xdfff) || r > 0x10ffff) continue;
    utf8::AppendRune(field, r);
    changed = true;
  }
  return changed;
}

}  // namespace vesk::tui
