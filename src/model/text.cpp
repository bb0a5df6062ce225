/*
 * Trims UTF-8 text by narrowing the view, one whole character at a time from each end, until
 * neither end starts or finishes with a space. Nothing is copied, so the result is valid only as
 * long as the caller's buffer.
 */
#include "model/text.hpp"

namespace vesk::model {
namespace {

// Length of the white-space character that starts s, or 0.
size_t spaceAtStart(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::string_view wide[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
                                              "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                                              "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (std::string_view w : wide) {
    if (s.substr(0, w.size()) == w) return w.size();
  }
  // U+2000..U+200A
  if (s.size() >= 3 && c == 0xE2 && static_cast<unsigned char>(s[1]) == 0x80 &&
      static_cast<unsigned char>(s[2]) >= 0x80 && static_cast<unsigned char>(s[2]) <= 0x8A) {
    return 3;
  }
  return 0;
}

size_t spaceAtEnd(std::string_view s) {
  // The space must fill the whole suffix: for a tab followed by "a", n = 2 measures 1, so nothing
  // is cut.
  for (size_t n = 1; n <= 3 && n <= s.size(); ++n) {
    if (spaceAtStart(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
  while (size_t n = spaceAtStart(s)) s.remove_prefix(n);
  while (size_t n = spaceAtEnd(s)) s.remove_suffix(n);
  return s;
}

}  // namespace vesk::model
