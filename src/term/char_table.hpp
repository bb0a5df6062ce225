#pragma once
// What the width measures know of a character, packed in one word. The table
// of every code point is made from ICU when the program is built
// (gen_char_table.cpp), so no character library is loaded when it runs.

#include <cstdint>

namespace vesk::term::chars {

// Grapheme break classes we act on; ICU's values are mapped onto these so a
// character's properties fit in one word.
enum Gcb : uint8_t {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZWJ,
  kSpacingMark,
  kPrepend,
  kRegionalIndicator,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
};

struct CharProps {
  Gcb gcb = kOther;
  uint8_t width = 1;       // layout width
  uint8_t term_width = 1;  // terminal width with ambiguous counted as 1
  bool ambiguous = false;
  bool pictographic = false;  // Extended_Pictographic
  bool emoji = false;         // may take U+FE0F to become an emoji
};

constexpr uint16_t Pack(const CharProps& i) {
  return static_cast<uint16_t>(i.gcb | (i.width << 4) | (i.term_width << 6) |
                               (i.ambiguous ? 1u << 8 : 0u) | (i.pictographic ? 1u << 9 : 0u) |
                               (i.emoji ? 1u << 10 : 0u));
}

// The packed properties of a character above ASCII, and its simple lower
// case, from the generated table.
uint16_t Lookup(char32_t c);
char32_t Lower(char32_t c);

// From the first code point of a run of characters with the same properties.
struct CharRun {
  char32_t first;
  uint16_t bits;
};

// A character whose simple lower case is another one.
struct LowerPair {
  char32_t from, to;
};

}  // namespace vesk::term::chars
