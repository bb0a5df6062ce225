#pragma once
// Colours are written as hex strings ("#a7c080") and rendered in whatever form
// the terminal's profile allows. An empty or malformed string is "no colour".

#include <cstdint>
#include <string>
#include <string_view>

#include "term/colorprofile.hpp"

namespace vesk::term {

class Color {
 public:
  Color() = default;
  // "#rrggbb" or "#rgb", either case; anything else leaves the colour unset.
  Color(std::string_view hex);  // NOLINT: implicit so styles take "#a7c080"
  Color(const char* hex) : Color(std::string_view(hex ? hex : "")) {}  // NOLINT
  Color(const std::string& hex) : Color(std::string_view(hex)) {}      // NOLINT

  static Color FromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);

  bool IsSet() const { return set_; }
  std::uint8_t R() const { return r_; }
  std::uint8_t G() const { return g_; }
  std::uint8_t B() const { return b_; }

  // "#rrggbb" in lower case, or "" when unset.
  std::string Hex() const;

  bool operator==(const Color&) const = default;

 private:
  std::uint8_t r_ = 0, g_ = 0, b_ = 0;
  bool set_ = false;
};

// Nearest entry of xterm's 6x6x6 cube (16..231) or grey ramp (232..255).
int ANSI256Index(Color c);

// Nearest of the 16 basic colours (0..15), judged perceptually (OKLab).
int ANSI16Index(Color c);

// Whether the colour shows at all under the profile.
inline bool ColorShows(Color c, ColorProfile profile) {
  return c.IsSet() && profile != ColorProfile::NoColor;
}

// Appends the SGR parameters of the colour as foreground or background
// ("38;2;167;192;128", "38;5;144", "90"), without a separator. Appends nothing
// when the colour does not show; returns whether it appended.
bool AppendColorParams(std::string& out, Color c, ColorProfile profile, bool background);

// The same into a caller's buffer of at least kMaxColorParams bytes; returns
// the number of bytes written.
inline constexpr int kMaxColorParams = 20;
int WriteColorParams(char* buf, Color c, ColorProfile profile, bool background);

}  // namespace vesk::term
