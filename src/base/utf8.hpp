#pragma once
// UTF-8 for every library: the key decoder, the width measure, the settings
// writer and the dashboard's text fields read and write it through these few
// functions. Strict: overlong forms, surrogates and code points past U+10FFFF
// are not characters. Header-only, so the width measure's inner loop keeps
// the decoder inlined.

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk::utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// What the text starts with: one character, or bytes that cannot be one.
struct Sequence {
  char32_t value = kReplacementChar;  // U+FFFD unless valid
  // Valid: the character's bytes. Invalid: the bytes that still looked like
  // the start of a character (at least 1). 0 only for empty input.
  std::size_t size = 0;
  bool valid = false;
  bool truncated = false;  // invalid only because the text ends too soon
};

constexpr Sequence DecodeSequence(std::string_view s) {
  if (s.empty()) return {};
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true, false};
  std::size_t n = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return {kReplacementChar, 1, false, false};
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return {kReplacementChar, i, false, true};
    const unsigned char b = byte(i);
    if (b < lo || b > hi) return {kReplacementChar, i, false, false};
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, n, true, false};
}

// One character for text that must never fail: invalid input is read one
// byte at a time as U+FFFD.
struct Rune {
  char32_t value;
  int size;  // bytes consumed, 1..4; 0 only for empty input
};

constexpr Rune DecodeRune(std::string_view s) {
  if (s.empty()) return {0, 0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  const Sequence q = DecodeSequence(s);
  return q.valid ? Rune{q.value, static_cast<int>(q.size)} : Rune{kReplacementChar, 1};
}

// Bytes of the well-formed character that starts s; 0 when none does.
constexpr std::size_t ValidLength(std::string_view s) {
  const Sequence q = DecodeSequence(s);
  return q.valid ? q.size : 0;
}

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Offset of the last character of s (one valid sequence, or the last byte
// when that does not end a valid sequence); 0 for the empty string.
constexpr std::size_t LastRuneStart(std::string_view s) {
  const std::size_t n = s.size();
  if (n == 0) return 0;
  const std::size_t stop = n >= 4 ? n - 4 : 0;
  for (std::size_t start = n; start-- > stop;) {
    if (IsContinuation(static_cast<unsigned char>(s[start]))) continue;
    const Rune r = DecodeRune(s.substr(start));
    if (static_cast<std::size_t>(r.size) == n - start) return start;
    break;
  }
  return n - 1;
}

// Characters in text we wrote ourselves (valid UTF-8): the bytes that do not
// continue a sequence.
constexpr std::size_t CountRunes(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += !IsContinuation(static_cast<unsigned char>(c));
  return n;
}

// Appends c as UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
inline void AppendRune(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace vesk::utf8
