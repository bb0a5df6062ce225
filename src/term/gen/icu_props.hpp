#pragma once
// A character's properties as ICU gives them: what the generated table holds
// (gen_char_table.cpp), and what the tests hold the table to.

#include <unicode/uchar.h>

#include "term/char_table.hpp"

namespace vesk::term::chars {

inline Gcb MapGcb(int32_t v) {
  switch (v) {
    case U_GCB_CR: return kCR;
    case U_GCB_LF: return kLF;
    case U_GCB_CONTROL: return kControl;
    case U_GCB_EXTEND: return kExtend;
    case U_GCB_ZWJ: return kZWJ;
    case U_GCB_SPACING_MARK: return kSpacingMark;
    case U_GCB_PREPEND: return kPrepend;
    case U_GCB_REGIONAL_INDICATOR: return kRegionalIndicator;
    case U_GCB_L: return kL;
    case U_GCB_V: return kV;
    case U_GCB_T: return kT;
    case U_GCB_LV: return kLV;
    case U_GCB_LVT: return kLVT;
    // Emoji modifiers are Extend since Unicode 11; the old emoji classes are
    // kept by ICU but hold no characters.
    case U_GCB_E_MODIFIER: return kExtend;
    default: return kOther;
  }
}

inline CharProps IcuProps(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  CharProps i;
  i.gcb = MapGcb(u_getIntPropertyValue(cp, UCHAR_GRAPHEME_CLUSTER_BREAK));
  i.pictographic = u_hasBinaryProperty(cp, UCHAR_EXTENDED_PICTOGRAPHIC);
  i.emoji = u_hasBinaryProperty(cp, UCHAR_EMOJI);
  switch (u_charType(cp)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      i.width = 0;
      i.term_width = 0;
      return i;
    default: break;
  }
  const auto eaw = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
  const bool wide = eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH;
  i.term_width = wide ? 2 : 1;
  i.ambiguous = eaw == U_EA_AMBIGUOUS;
  i.width = (wide || u_hasBinaryProperty(cp, UCHAR_EMOJI_PRESENTATION)) ? 2 : 1;
  return i;
}

inline char32_t IcuLower(char32_t c) {
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

}  // namespace vesk::term::chars
