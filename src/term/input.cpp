/*
 * Decodes a terminal's raw input bytes into key, mouse and paste events, and converts keys to and
 * from their names. Feed appends to buf_ and decode walks it with parseOne, which hands anything
 * starting with ESC to parseEscape and from there to the CSI or SS3 parser. Each step returns a
 * Parsed saying how many bytes it took; zero leaves the bytes in buf_ for the next call. With
 * `final` set, as Flush does, an incomplete sequence is resolved at once instead of waited for.
 * After a paste start marker, inPaste_ routes bytes to decodePaste until the end marker, even
 * across calls.
 */
#include "term/input.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/utf8.hpp"

namespace vesk::term {

namespace {

constexpr unsigned char kEsc = 0x1b;
// Longest control sequence we wait for; anything longer is garbage.
constexpr std::size_t kMaxSequence = 64;

// Each rune takes at least one byte, so the reserve is a lower bound that is exact for ASCII.
std::string toUtf8(std::u32string_view runes) {
  std::string out;
  out.reserve(runes.size());
  for (char32_t c : runes) utf8::AppendRune(out, c);
  return out;
}

std::u32string decodeAll(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  while (!s.empty()) {
    utf8::Sequence u = utf8::DecodeSequence(s);
    out += u.value;
    // remove_prefix past the end is undefined behaviour, so the step is capped at what is left.
    s.remove_prefix(std::min(u.size, s.size()));
  }
  return out;
}

// Names of the named keys, indexed by Key.
constexpr std::array<std::string_view, 36> kKeyNames = {
    "",      "",     "enter", "tab",  "esc",    "backspace", "up",     "down", "left",
    "right", "home", "end",   "pgup", "pgdown", "insert",    "delete", "f1",   "f2",
    "f3",    "f4",   "f5",    "f6",   "f7",     "f8",        "f9",     "f10",  "f11",
    "f12",   "f13",  "f14",   "f15",  "f16",    "f17",       "f18",    "f19",  "f20",
};
// This checks the number of names only, not their order. A key inserted into the enum needs its
// name at the same position, since String and ParseKey both index by enum value.
static_assert(kKeyNames.size() == static_cast<std::size_t>(Key::F20) + 1);

KeyMsg named(Key code, bool ctrl = false, bool alt = false, bool shift = false) {
  KeyMsg k;
  k.code = code;
  k.ctrl = ctrl;
  k.alt = alt;
  k.shift = shift;
  return k;
}

KeyMsg character(char32_t c, bool ctrl, bool alt, bool shift = false) {
  KeyMsg k = named(Key::Char, ctrl, alt, shift);
  k.base = c;
  return k;
}

// Builds typed text: the code stays at its default, Key::Runes, and no modifier is set, which is
// what isPlainText looks for when joining characters into a run.
KeyMsg text(char32_t c) {
  KeyMsg k;
  k.runes.assign(1, c);
  return k;
}

// A C0 control byte (or DEL) as the key that produces it.
KeyMsg controlKey(unsigned char b) {
  switch (b) {
    case 0x09: return named(Key::Tab);
    case 0x0d: return named(Key::Enter);
    case 0x1b: return named(Key::Esc);
    case 0x7f: return named(Key::Backspace);
    case 0x00: return character('@', true, false);
    case 0x1c: return character('\\', true, false);
    case 0x1d: return character(']', true, false);
    case 0x1e: return character('^', true, false);
    case 0x1f: return character('_', true, false);
    // Control bytes count from 1 at 'a', so 0x03 gives 'a' + 3 - 1 = 'c', ctrl+c. Tab and Enter
    // are taken by the cases above, so ctrl+i and ctrl+m sent as plain bytes come out as those
    // keys.
    default: return character(static_cast<char32_t>('a' + b - 1), true, false);
  }
}

struct Mods {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (shift 1 | alt 2 | ctrl 4 | ...); lock
// and super bits are ignored.
Mods modsFromParam(int m) {
  // Absent, 0 and 1 all mean no modifiers. For 6, bits is 5, binary 101, which gives shift and
  // ctrl.
  if (m < 2) return {};
  int bits = m - 1;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// Modifiers are added and never cleared, so a shift or ctrl that the key already implies survives
// a parameter that does not mention it.
KeyMsg withMods(KeyMsg k, Mods m) {
  k.shift = k.shift || m.shift;
  k.alt = k.alt || m.alt;
  k.ctrl = k.ctrl || m.ctrl;
  return k;
}

// The number in "CSI n ~" (and rxvt's "$", "^", "@" forms) to a key.
std::optional<Key> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return Key::Home;
    case 2: return Key::Insert;
    case 3: return Key::Delete;
    case 4:
    case 8: return Key::End;
    case 5: return Key::PgUp;
    case 6: return Key::PgDown;
    case 11: return Key::F1;
    case 12: return Key::F2;
    case 13: return Key::F3;
    case 14: return Key::F4;
    case 15: return Key::F5;
    case 17: return Key::F6;
    case 18: return Key::F7;
    case 19: return Key::F8;
    case 20: return Key::F9;
    case 21: return Key::F10;
    case 23: return Key::F11;
    case 24: return Key::F12;
    case 25: return Key::F13;
    case 26: return Key::F14;
    case 28: return Key::F15;
    case 29: return Key::F16;
    case 31: return Key::F17;
    case 32: return Key::F18;
    case 33: return Key::F19;
    case 34: return Key::F20;
    default: return std::nullopt;
  }
}

// Final byte of "CSI 1;m X" / "SS3 X" for the cursor and first function keys.
std::optional<Key> letterKey(char c) {
  switch (c) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'P': return Key::F1;
    case 'Q': return Key::F2;
    case 'R': return Key::F3;
    case 'S': return Key::F4;
    default: return std::nullopt;
  }
}

// A key given by its code point, with modifiers: kitty's "CSI code;mods u"
// and xterm's modifyOtherKeys "CSI 27;mods;code ~".
std::optional<KeyMsg> keyFromCode(int code, Mods m) {
  // These codes are named before the control range below, so the ones with a key of their own keep
  // it and take on the modifiers: "CSI 13;2u" is shift+enter. Code 8 means Backspace here, while
  // the raw byte 0x08 becomes ctrl+h in controlKey.
  switch (code) {
    case 9: return withMods(named(Key::Tab), m);
    case 13: return withMods(named(Key::Enter), m);
    case 27: return withMods(named(Key::Esc), m);
    case 8:
    case 127: return withMods(named(Key::Backspace), m);
    default: break;
  }
  // Code 1 becomes ctrl+a even when the modifier parameter has no ctrl bit, because controlKey
  // sets it and withMods keeps it.
  if (code >= 0 && code < 0x20) return withMods(controlKey(static_cast<unsigned char>(code)), m);
  // Private-use codes are kitty's keypad and media keys: not ours to name.
  if (code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      (code >= 0xE000 && code <= 0xF8FF)) {
    return std::nullopt;
  }
  char32_t c = static_cast<char32_t>(code);
  // With ctrl or alt the key must not be inserted as text, so it becomes a Key::Char and keeps
  // shift as a flag: "CSI 97;5u" is ctrl+a.
  if (m.ctrl || m.alt) return character(c, m.ctrl, m.alt, m.shift);
  // Text carries no shift flag, so shift has to be applied to the character: "CSI 97;2u" gives
  // "A". Only ASCII letters are changed.
  if (m.shift && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  return text(c);
}

// Splits a button code into parts: bits 4, 8 and 16 are modifiers, 32 is motion, 64 and 128 choose
// a button group and the low two bits pick within it. Callers have already removed any offset of
// 32 and made x and y count from 0.
MouseMsg mouseFromCode(int b, int x, int y, bool released) {
  MouseMsg m;
  m.x = std::max(0, x);
  m.y = std::max(0, y);
  m.shift = (b & 4) != 0;
  m.alt = (b & 8) != 0;
  m.ctrl = (b & 16) != 0;
  bool motion = (b & 32) != 0;
  int low = b & 3;
  if (b & 64) {
    // The enum order matters here: 64 + 1 lands on WheelDown, one after WheelUp. The group at 128
    // relies in the same way on the four values from Backward to Button11.
    m.button = static_cast<MouseButton>(static_cast<int>(MouseButton::WheelUp) + low);
  } else if (b & 128) {
    m.button = static_cast<MouseButton>(static_cast<int>(MouseButton::Backward) + low);
  } else {
    constexpr MouseButton kLow[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                    MouseButton::None};
    m.button = kLow[low];
  }
  // The order of these tests matters. Movement with no button held has code 35, whose low bits
  // also say "no button", so motion must be checked before None is read as a release.
  if (released) {
    m.action = MouseAction::Release;
  } else if (motion) {
    m.action = MouseAction::Motion;
  } else if (m.button == MouseButton::None) {
    m.action = MouseAction::Release;  // X10 reports a release as "button 3"
  } else {
    m.action = MouseAction::Press;
  }
  return m;
}

// One step of decoding: how many bytes were used (0 = need more input) and
// what they meant.
struct Parsed {
  enum Kind { Nothing, Event, PasteStart };
  std::size_t used = 0;
  Kind kind = Nothing;
  // Meaningful only when kind is Event. A default variant holds an empty KeyMsg, so finding a
  // KeyMsg here does not prove that a key was decoded.
  InputEvent event;
};

// A used count of zero makes decode stop and keep the bytes. The parsers return it only while
// `final` is false, otherwise a flush would leave bytes behind.
Parsed needMore() { return {}; }
Parsed drop(std::size_t used) { return {used, Parsed::Nothing, {}}; }
Parsed emit(std::size_t used, InputEvent e) { return {used, Parsed::Event, std::move(e)}; }

struct Param {
  int value = -1;  // -1: absent
  int sub = -1;    // first ":" sub-parameter
};

// Splits "97;1:3" into {97, absent} and {1, 3}. An empty body still yields one absent parameter,
// so the result is never empty, and an empty field stays -1 rather than 0.
std::vector<Param> parseParams(std::string_view body) {
  std::vector<Param> params;
  Param cur;
  int ignored = -1;  // sub-parameters after the first are not used
  // Points at the field that digits currently go to. cur is reset in place and never replaced, so
  // the pointer stays good across parameters.
  int* target = &cur.value;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      if (*target < 0) *target = 0;
      // A value stops growing once it reaches 1000000, so it has at most seven digits and a long
      // run of digits cannot overflow the int.
      if (*target < 1000000) *target = *target * 10 + (c - '0');
    } else if (c == ';') {
      params.push_back(cur);
      cur = {};
      target = &cur.value;
    } else if (c == ':') {
      target = target == &cur.value ? &cur.sub : &ignored;
    }
  }
  params.push_back(cur);
  return params;
}

// Treats a missing parameter and an empty one alike. Modifier lookups pass 1 as the fallback,
// which modsFromParam reads as no modifiers.
int paramAt(const std::vector<Param>& p, std::size_t i, int fallback) {
  return i < p.size() && p[i].value >= 0 ? p[i].value : fallback;
}

// The meaning of a complete "CSI body final" (body without the final byte).
Parsed interpretCsi(std::size_t used, std::string_view body, char fin) {
  char priv = 0;
  if (!body.empty() && (body[0] == '<' || body[0] == '=' || body[0] == '>' || body[0] == '?')) {
    priv = body[0];
    body.remove_prefix(1);
  }
  // Intermediate bytes other than rxvt's "$" final mean a reply or a
  // sequence we do not know.
  if (body.find_first_of(" !\"#$%&'()*+,-./") != std::string_view::npos) return drop(used);
  // The private marker is legal only as the first byte, and that one has been removed by now, so
  // another one makes the sequence malformed.
  if (body.find_first_of("<=>?") != std::string_view::npos) return drop(used);
  std::vector<Param> p = parseParams(body);

  if (priv == '<') {
    if ((fin != 'M' && fin != 'm') || p.size() != 3) return drop(used);
    if (p[0].value < 0 || p[1].value < 1 || p[2].value < 1) return drop(used);
    // Positions arrive counted from 1: "CSI <0;5;3M" is a left press at x 4, y 2, and a final 'm'
    // makes it the release.
    return emit(used, mouseFromCode(p[0].value, p[1].value - 1, p[2].value - 1, fin == 'm'));
  }
  if (priv != 0) return drop(used);

  switch (fin) {
    case '~':
    case '$':
    case '^':
    case '@': {
      int n = paramAt(p, 0, -1);
      // Only the start marker is handled here. decode switches to paste mode on it, and
      // decodePaste looks for the end marker itself.
      if (fin == '~' && n == 200) return {used, Parsed::PasteStart, {}};
      if (fin == '~' && n == 27 && p.size() >= 3) {
        auto k = keyFromCode(paramAt(p, 2, -1), modsFromParam(paramAt(p, 1, 1)));
        return k ? emit(used, *k) : drop(used);
      }
      auto key = tildeKey(n);
      if (!key) return drop(used);
      Mods m;
      // With '~' the modifiers come from the second parameter, so "CSI 3;5~" is ctrl+delete. The
      // other three finals carry the modifier themselves: "CSI 3^" is the same key.
      if (fin == '~') m = modsFromParam(paramAt(p, 1, 1));
      if (fin == '$') m.shift = true;
      if (fin == '^') m.ctrl = true;
      if (fin == '@') m.ctrl = m.shift = true;
      return emit(used, withMods(named(*key), m));
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'F':
    case 'P':
    case 'Q':
    case 'R':
    // The dereference relies on letterKey knowing every letter in these case labels. A letter
    // added here must be added there too.
    case 'S': return emit(used, withMods(named(*letterKey(fin)), modsFromParam(paramAt(p, 1, 1))));
    case 'Z':
      // Shift is set up front because the final byte itself means shift+tab; a parameter can only
      // add ctrl or alt to it.
      return emit(used,
                  withMods(named(Key::Tab, false, false, true), modsFromParam(paramAt(p, 1, 1))));
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: shift + arrow
      if (!body.empty()) return drop(used);
      return emit(used, named(*letterKey(static_cast<char>(fin - 'a' + 'A')), false, false, true));
    case 'u': {
      if (p.size() > 1 && p[1].sub == 3) return drop(used);  // a key release
      auto k = keyFromCode(paramAt(p, 0, -1), modsFromParam(paramAt(p, 1, 1)));
      return k ? emit(used, *k) : drop(used);
    }
    case 'M':  // urxvt's decimal mouse report
      if (p.size() != 3 || p[0].value < 32 || p[1].value < 1 || p[2].value < 1) return drop(used);
      // Only the button code is offset by 32 here; the coordinates simply count from 1. There is
      // no separate release form, so a release shows up as low bits 3 with no motion bit.
      return emit(used, mouseFromCode(p[0].value - 32, p[1].value - 1, p[2].value - 1, false));
    default: return drop(used);
  }
}

// Uses only ESC and '[', so whatever follows is decoded again as ordinary input.
Parsed altBracket() { return emit(2, character('[', false, true)); }

// s starts with ESC '['.
Parsed parseCsi(std::string_view s, bool final) {
  // These two bytes can be alt+[ or the start of a sequence, and only more input or a flush can
  // tell which.
  if (s.size() == 2) return final ? altBracket() : needMore();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s[2] == 'M') {  // X10 mouse: three raw bytes follow
    if (s.size() < 6) return final ? drop(s.size()) : needMore();
    // Each value is sent as one byte offset by 32, and positions count from 1, so byte 33 is
    // column 0 here.
    return emit(6, mouseFromCode(byte(3) - 32, byte(4) - 33, byte(5) - 33, false));
  }
  if (s[2] == '[') {  // Linux console F1-F5
    if (s.size() < 4) return final ? altBracket() : needMore();
    if (s[3] >= 'A' && s[3] <= 'E')
      return emit(4, named(static_cast<Key>(static_cast<int>(Key::F1) + s[3] - 'A')));
    // The second '[' was not part of a function key, so it is left in the input and comes out as
    // text after alt+[.
    return altBracket();
  }
  for (std::size_t i = 2; i < s.size(); ++i) {
    unsigned char b = byte(i);
    // '$' is below the range of final bytes and would normally be an intermediate. It ends the
    // sequence only when nothing but digits came before it, as in "CSI 3$" for shift+delete.
    bool rxvtDollar = b == '$' && i > 2 &&
                      std::all_of(s.begin() + 2, s.begin() + static_cast<std::ptrdiff_t>(i),
                                  [](char c) { return c >= '0' && c <= '9'; });
    if ((b >= 0x40 && b <= 0x7E) || rxvtDollar) {
      return interpretCsi(i + 1, s.substr(2, i - 2), static_cast<char>(b));
    }
    if (b < 0x20 || b > 0x3F) {
      // Not a sequence after all: "ESC [" alone was alt+[; a cut-off
      // sequence is dropped up to the byte that broke it.
      return i == 2 ? altBracket() : drop(i);
    }
    // Without this limit, a stream of parameter bytes with no final byte would be held and
    // rescanned on every read.
    if (i >= kMaxSequence) return drop(i + 1);
  }
  return final ? altBracket() : needMore();
}

// s starts with ESC 'O'.
Parsed parseSs3(std::string_view s, bool final) {
  // The fallback uses only ESC and 'O'. Any digits read below are then given back to the input as
  // text.
  Parsed altO = emit(2, character('O', false, true));
  std::size_t i = 2;
  int mod = 0;
  while (i < s.size() && i < 4 && s[i] >= '0' && s[i] <= '9') mod = mod * 10 + (s[i++] - '0');
  if (i >= s.size()) return final ? altO : needMore();
  char c = s[i];
  Mods m = modsFromParam(mod);
  // At most two digits are read as the modifier, so "ESC O 5 P" is ctrl+f1. With no digits mod is
  // 0, which means no modifiers.
  if (auto k = letterKey(c)) return emit(i + 1, withMods(named(*k), m));
  if (c >= 'a' && c <= 'd') {  // rxvt: ctrl + arrow
    m.ctrl = true;
    return emit(i + 1, withMods(named(*letterKey(static_cast<char>(c - 'a' + 'A'))), m));
  }
  if (c == 'M') return emit(i + 1, withMods(named(Key::Enter), m));
  // Application keypad: the characters printed on the keys.
  if (c >= 'j' && c <= 'y') return emit(i + 1, text(U"*+,-./0123456789"[c - 'j']));
  if (c == 'X') return emit(i + 1, text('='));
  return altO;
}

Parsed parseEscape(std::string_view s, bool final);

// Decodes one item from the front of s, which must not be empty. Control bytes are handled before
// UTF-8, and a cut-off character waits for its remaining bytes unless this is a flush.
Parsed parseOne(std::string_view s, bool final) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == kEsc) return parseEscape(s, final);
  if (b < 0x20 || b == 0x7f) return emit(1, controlKey(b));
  utf8::Sequence u = utf8::DecodeSequence(s);
  if (u.truncated && !final) return needMore();
  return emit(u.size, text(u.value));
}

// The byte after ESC decides: '[' and 'O' open sequences, a second ESC may be an alt prefix, and
// anything else is that key with alt. s must start with ESC.
Parsed parseEscape(std::string_view s, bool final) {
  if (s.size() == 1) return final ? emit(1, named(Key::Esc)) : needMore();
  unsigned char c = static_cast<unsigned char>(s[1]);
  if (c == '[') return parseCsi(s, final);
  if (c == 'O') return parseSs3(s, final);
  if (c == kEsc) {
    // ESC before a whole key sequence is alt (rxvt's alt+arrows);
    // otherwise the first ESC is a key of its own.
    if (s.size() == 2) return final ? emit(1, named(Key::Esc)) : needMore();
    if (s[2] != '[' && s[2] != 'O') return emit(1, named(Key::Esc));
    // Recurses only one level, since s[2] is known to be '[' or 'O'. "ESC ESC [ A" gives an inner
    // up key of 3 bytes and so alt+up of 4.
    Parsed inner = parseEscape(s.substr(1), final);
    if (inner.used == 0) return needMore();
    auto* k = std::get_if<KeyMsg>(&inner.event);
    // When the inner part is dropped, starts a paste, is a mouse event or is already an alt key,
    // only the first ESC is used. The rest is parsed again on the next step, so a paste marker
    // after ESC still takes effect.
    if (inner.kind != Parsed::Event || !k || k->alt) return emit(1, named(Key::Esc));
    KeyMsg key = *k;
    // Keypad characters come back as text, and text has no modifiers, so the character moves to
    // base before alt is set.
    if (key.code == Key::Runes) key = character(key.runes[0], false, false);
    key.alt = true;
    return emit(inner.used + 1, key);
  }
  if (c < 0x20 || c == 0x7f) {
    KeyMsg k = controlKey(c);
    k.alt = true;
    return emit(2, k);
  }
  utf8::Sequence u = utf8::DecodeSequence(s.substr(1));
  if (u.truncated && !final) return needMore();
  // An invalid byte cannot be an alt key. ESC is reported alone and the byte is decoded on its own
  // next.
  if (!u.valid) return emit(1, named(Key::Esc));
  return emit(1 + u.size, character(u.value, false, true));
}

}  // namespace

std::string KeyMsg::String() const {
  std::string s;
  if (ctrl) s += "ctrl+";
  if (alt) s += "alt+";
  if (shift) s += "shift+";
  switch (code) {
    case Key::Runes: s += toUtf8(runes); break;
    case Key::Char: utf8::AppendRune(s, base); break;
    default: s += kKeyNames[static_cast<std::size_t>(code)]; break;
  }
  return s;
}

std::optional<KeyMsg> ParseKey(std::string_view name) {
  KeyMsg k;
  for (;;) {
    auto take = [&](std::string_view prefix, bool& flag) {
      // The name must be longer than the prefix, so at least one character is always left.
      // "ctrl++" is therefore ctrl with '+', and a bare "ctrl+" is plain text.
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
        flag = true;
        name.remove_prefix(prefix.size());
        return true;
      }
      return false;
    };
    // Loops until no prefix matches, so modifiers are accepted in any order although String writes
    // them in one.
    if (!take("ctrl+", k.ctrl) && !take("alt+", k.alt) && !take("shift+", k.shift)) break;
  }
  if (name.empty()) return std::nullopt;
  // Starts at Enter because Runes and Char have empty names in the table.
  for (std::size_t i = static_cast<std::size_t>(Key::Enter); i < kKeyNames.size(); ++i) {
    if (name == kKeyNames[i]) {
      k.code = static_cast<Key>(i);
      return k;
    }
  }
  std::u32string runes;
  while (!name.empty()) {
    utf8::Sequence u = utf8::DecodeSequence(name);
    if (!u.valid) return std::nullopt;
    runes += u.value;
    name.remove_prefix(u.size);
  }
  if (k.ctrl || k.alt) {
    // A Key::Char holds a single character, so "ctrl+ab" names no key.
    if (runes.size() != 1) return std::nullopt;
    k.code = Key::Char;
    k.base = runes[0];
    return k;
  }
  if (k.shift) return std::nullopt;  // shifted characters arrive as themselves
  k.code = Key::Runes;
  k.runes = std::move(runes);
  return k;
}

std::string MouseMsg::String() const {
  std::string s;
  if (ctrl) s += "ctrl+";
  if (alt) s += "alt+";
  if (shift) s += "shift+";
  constexpr std::string_view kButtons[] = {"",         "left",       "middle",     "right",
                                           "wheel up", "wheel down", "wheel left", "wheel right",
                                           "backward", "forward",    "button 10",  "button 11"};
  constexpr std::string_view kActions[] = {"press", "release", "motion"};
  if (button != MouseButton::None) {
    s += kButtons[static_cast<std::size_t>(button)];
    // Wheel names leave out the action, giving "wheel up" rather than "wheel up press".
    if (IsWheel()) return s;
    s += ' ';
  }
  s += kActions[static_cast<std::size_t>(action)];
  return s;
}

std::string PasteMsg::String() const { return toUtf8(runes); }

void InputDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& out) {
  buf_.append(bytes);
  decode(false, out);
}

std::vector<InputEvent> InputDecoder::Feed(std::string_view bytes) {
  std::vector<InputEvent> out;
  Feed(bytes, out);
  return out;
}

bool InputDecoder::Pending() const { return !inPaste_ && !buf_.empty(); }

void InputDecoder::Flush(std::vector<InputEvent>& out) { decode(true, out); }

std::vector<InputEvent> InputDecoder::Flush() {
  std::vector<InputEvent> out;
  Flush(out);
  return out;
}

namespace {

bool isPlainText(const InputEvent& e) {
  const auto* k = std::get_if<KeyMsg>(&e);
  return k != nullptr && k->code == Key::Runes && k->runes.size() == 1 && !k->ctrl && !k->alt &&
         !k->shift;
}

// Characters that arrived together: a paste without brackets, a fast typist
// or an input method. They are one key, so that a "q" inside a name typed
// this way is text and not a command. A run of one repeated character is a
// held-down key instead, and each repeat stays a key of its own.
class TextRun {
 public:
  explicit TextRun(std::vector<InputEvent>& out) : out_(out) {}
  ~TextRun() { Close(); }
  TextRun(const TextRun&) = delete;
  TextRun& operator=(const TextRun&) = delete;

  void Add(InputEvent e) {
    if (!isPlainText(e)) {
      Close();
      out_.push_back(std::move(e));
      return;
    }
    // Text is only collected here; it reaches out_ at the next Close. Anything that writes to out_
    // directly must call Close first or events change order.
    runes_ += std::get<KeyMsg>(e).runes[0];
  }

  void Close() {
    if (runes_.empty()) return;
    // "aaa" becomes three keys and "aab" one key with three characters. A single character counts
    // as repeated and takes the first path.
    const bool repeated =
        std::all_of(runes_.begin(), runes_.end(), [&](char32_t r) { return r == runes_[0]; });
    if (repeated) {
      for (char32_t r : runes_) out_.emplace_back(text(r));
    } else {
      KeyMsg k;
      k.runes = std::move(runes_);
      out_.emplace_back(std::move(k));
    }
    runes_.clear();
  }

 private:
  std::vector<InputEvent>& out_;
  std::u32string runes_;
};

}  // namespace

void InputDecoder::decode(bool final, std::vector<InputEvent>& out) {
  // The run lives for one call and its destructor emits what is left, so text split over two Feed
  // calls is never joined.
  TextRun run(out);
  std::size_t pos = 0;
  for (;;) {
    // Checked before the end of the buffer, so that a start marker in the last bytes, or a flush
    // with nothing buffered, still reaches decodePaste.
    if (inPaste_) {
      // decodePaste reads buf_ from its beginning, so the bytes already decoded must go first, or
      // they would be pasted too.
      buf_.erase(0, pos);
      pos = 0;
      run.Close();
      decodePaste(final, out);
      if (inPaste_) return;
      continue;
    }
    if (pos >= buf_.size()) break;
    Parsed p = parseOne(std::string_view(buf_).substr(pos), final);
    if (p.used == 0) break;
    pos += p.used;
    if (p.kind == Parsed::Event) run.Add(std::move(p.event));
    if (p.kind == Parsed::PasteStart) {
      run.Close();
      inPaste_ = true;
      paste_.clear();
    }
  }
  // Consumed bytes are erased once at the end, since erasing after every event would shift the
  // rest of the buffer each time. What remains is an unfinished sequence.
  buf_.erase(0, pos);
}

void InputDecoder::decodePaste(bool final, std::vector<InputEvent>& out) {
  constexpr std::string_view kEnd = "\x1b[201~";
  auto deliver = [&](std::size_t n) {
    // An empty paste, with the end marker directly after the start, produces no event.
    if (n == 0) return;
    out.emplace_back(PasteMsg{decodeAll(std::string_view(paste_).substr(0, n))});
    paste_.erase(0, n);
  };
  auto deliverFull = [&] {
    while (paste_.size() >= kMaxPasteBytes) {
      // Cut on a character boundary so no character is split in two.
      std::size_t cut = kMaxPasteBytes;
      // The step back is bounded, so a long run of stray continuation bytes cannot pull the cut
      // down to nothing.
      while (cut > kMaxPasteBytes - 4 && (static_cast<unsigned char>(paste_[cut]) & 0xC0) == 0x80)
        --cut;
      deliver(cut);
    }
  };

  std::size_t end = buf_.find(kEnd);
  if (end != std::string::npos) {
    paste_.append(buf_, 0, end);
    buf_.erase(0, end + kEnd.size());
    // Tells decode to carry on with the bytes after the marker as normal input. Text collected by
    // earlier calls may still exceed the limit with this addition, so full pieces go out before
    // the remainder.
    inPaste_ = false;
    deliverFull();
    deliver(paste_.size());
    return;
  }
  // Hold back a tail that may be the start of the end marker.
  std::size_t keep = 0;
  // Tries the longest possible tail first. If buf_ ends in "ab" and the marker's first four bytes,
  // keep is 4 and only "ab" moves to paste_; the next read then completes or refutes the marker.
  for (std::size_t k = std::min(kEnd.size() - 1, buf_.size()); k > 0; --k) {
    if (std::string_view(buf_).substr(buf_.size() - k) == kEnd.substr(0, k)) {
      keep = k;
      break;
    }
  }
  // A flush delivers the held tail as pasted text. inPaste_ stays set, so later bytes still belong
  // to the paste until its end marker.
  if (final) keep = 0;
  paste_.append(buf_, 0, buf_.size() - keep);
  buf_.erase(0, buf_.size() - keep);
  deliverFull();
  if (final) deliver(paste_.size());
}

std::vector<InputEvent> DecodeInput(std::string_view bytes) {
  InputDecoder d;
  std::vector<InputEvent> out = d.Feed(bytes);
  d.Flush(out);
  return out;
}

}  // namespace vesk::term
