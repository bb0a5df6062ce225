/*
 * Parses hex colours into RGB and turns them into the SGR parameters a colour profile allows.
 * TrueColor writes the three components as they are, the 256-colour path weighs a cube entry
 * against a grey by squared RGB distance, and the 16-colour path searches a small table by
 * distance in OKLab. WriteColorParams chooses between them and fills the caller's buffer;
 * AppendColorParams wraps it for strings. The conversion and digit tables are built on first use
 * and then shared, while the cache of 16-colour answers belongs to each thread.
 */
#include "term/color.hpp"

#include <array>
#include <cmath>
#include <cstring>

namespace vesk::term {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// xterm's default RGB values of the basic colours; terminals differ, but the
// nearest match only has to land on the right family of colour.
constexpr std::array<std::array<int, 3>, 16> kBasic = {{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

struct Lab {
  double l, a, b;
};

// Undoes the sRGB transfer curve once for each 8-bit value, so toOKLab needs no pow per colour.
// The components given to toOKLab index this table unchecked and must lie in 0..255.
const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

Lab toOKLab(int r8, int g8, int b8) {
  const auto& lin = linearTable();
  double r = lin[r8], g = lin[g8], b = lin[b8];
  double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

const std::array<Lab, 16>& basicLab() {
  static const std::array<Lab, 16> table = [] {
    std::array<Lab, 16> t{};
    for (std::size_t i = 0; i < 16; ++i) t[i] = toOKLab(kBasic[i][0], kBasic[i][1], kBasic[i][2]);
    return t;
  }();
  return table;
}

// The cube's levels are 0, 95, 135, 175, 215 and 255, and the limits lie midway between them: 47
// goes to 0, 48 goes to 95, and 200 gives 165 / 40 = 4, which is 215.
int cubeLevel(int v) {
  if (v < 48) return 0;
  if (v < 115) return 1;
  return (v - 35) / 40;
}

int cubeValue(int level) { return level == 0 ? 0 : 55 + 40 * level; }

int distance2(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

}  // namespace

// All digits are checked before a component is stored, so a malformed string leaves the default,
// unset colour. In the short form 17 doubles a digit: "a" is 10, and 10 * 17 = 170 = 0xaa.
Color::Color(std::string_view hex) {
  if (hex.size() != 4 && hex.size() != 7) return;
  if (hex[0] != '#') return;
  int digits[6];
  std::size_t n = hex.size() - 1;
  for (std::size_t i = 0; i < n; ++i) {
    digits[i] = hexDigit(hex[i + 1]);
    if (digits[i] < 0) return;
  }
  if (n == 3) {
    r_ = static_cast<std::uint8_t>(digits[0] * 17);
    g_ = static_cast<std::uint8_t>(digits[1] * 17);
    b_ = static_cast<std::uint8_t>(digits[2] * 17);
  } else {
    r_ = static_cast<std::uint8_t>(digits[0] * 16 + digits[1]);
    g_ = static_cast<std::uint8_t>(digits[2] * 16 + digits[3]);
    b_ = static_cast<std::uint8_t>(digits[4] * 16 + digits[5]);
  }
  set_ = true;
}

Color Color::FromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Color c;
  c.r_ = r;
  c.g_ = g;
  c.b_ = b;
  c.set_ = true;
  return c;
}

std::string Color::Hex() const {
  if (!set_) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s = "#";
  for (std::uint8_t v : {r_, g_, b_}) {
    s.push_back(kDigits[v >> 4]);
    s.push_back(kDigits[v & 15]);
  }
  return s;
}

// For #a7c080, which is (167, 192, 128), levels 3, 3 and 2 give 16 + 108 + 18 + 2 = 144 at squared
// distance 402. The mean 162 gives step 15, grey 158, at distance 2137, so the result is 144. On a
// tie the cube wins.
int ANSI256Index(Color c) {
  int r = c.R(), g = c.G(), b = c.B();
  int lr = cubeLevel(r), lg = cubeLevel(g), lb = cubeLevel(b);
  int cube = 16 + 36 * lr + 6 * lg + lb;
  int cubeDist = distance2(r, g, b, cubeValue(lr), cubeValue(lg), cubeValue(lb));

  // The grey closest to a colour lies at its mean; take the ramp step nearest to it.
  int mean = (r + g + b) / 3;
  int step = mean > 238 ? 23 : (mean < 8 ? 0 : (mean - 3) / 10);
  if (step > 23) step = 23;
  int greyValue = 8 + 10 * step;
  int greyDist = distance2(r, g, b, greyValue, greyValue, greyValue);
  return greyDist < cubeDist ? 232 + step : cube;
}

int ANSI16Index(Color c) {
  // A screen uses a handful of colours many times over; remember recent answers.
  struct Entry {
    std::uint32_t key = 0;  // rgb + 1, so 0 means empty
    int index = 0;
  };
  // Different colours can share a slot, but the full key is compared, so a clash costs a new
  // search and not a wrong index. With one cache per thread no lock is needed.
  thread_local std::array<Entry, 64> cache{};
  const std::uint32_t rgb = (std::uint32_t{c.R()} << 16) | (std::uint32_t{c.G()} << 8) | c.B();
  Entry& slot = cache[(rgb ^ (rgb >> 7) ^ (rgb >> 15)) & 63];
  if (slot.key == rgb + 1) return slot.index;

  Lab x = toOKLab(c.R(), c.G(), c.B());
  const auto& table = basicLab();
  int best = 0;
  double bestDist = 1e9;
  for (int i = 0; i < 16; ++i) {
    double dl = x.l - table[i].l, da = x.a - table[i].a, db = x.b - table[i].b;
    double d = dl * dl + da * da + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  slot = {rgb + 1, best};
  return best;
}

int WriteColorParams(char* buf, Color c, ColorProfile profile, bool background) {
  if (!ColorShows(c, profile)) return 0;
  // Every styled cell writes up to two colours, so the digits come from a table.
  struct Digits {
    char text[3];
    unsigned char size;
  };
  static const std::array<Digits, 256> kDigits = [] {
    std::array<Digits, 256> t{};
    for (int v = 0; v < 256; ++v) {
      Digits& d = t[static_cast<std::size_t>(v)];
      if (v >= 100) d.text[d.size++] = static_cast<char>('0' + v / 100);
      if (v >= 10) d.text[d.size++] = static_cast<char>('0' + v / 10 % 10);
      d.text[d.size++] = static_cast<char>('0' + v % 10);
    }
    return t;
  }();
  char* p = buf;
  auto putInt = [&p](int v) {
    const Digits& d = kDigits[static_cast<std::size_t>(v)];
    // Copies three bytes whatever the size, while p moves by the digits alone, so surplus bytes
    // are overwritten or lie past the returned count. The longest form, "38;2;255;255;255", takes
    // 16 bytes, and the surplus stays within that too.
    std::memcpy(p, d.text, 3);
    p += d.size;
  };
  auto putPrefix = [&p](const char* prefix) {  // always five bytes
    std::memcpy(p, prefix, 5);
    p += 5;
  };
  switch (profile) {
    case ColorProfile::TrueColor:
      putPrefix(background ? "48;2;" : "38;2;");
      putInt(c.R());
      *p++ = ';';
      putInt(c.G());
      *p++ = ';';
      putInt(c.B());
      break;
    case ColorProfile::ANSI256:
      putPrefix(background ? "48;5;" : "38;5;");
      putInt(ANSI256Index(c));
      break;
    // ANSI is what remains, since ColorShows has turned NoColor away. Index 12 is a bright colour:
    // base 90 plus 12 % 8 = 4 gives 94, or 104 as background.
    default: {
      int i = ANSI16Index(c);
      int base = i < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      putInt(base + i % 8);
      break;
    }
  }
  return static_cast<int>(p - buf);
}

bool AppendColorParams(std::string& out, Color c, ColorProfile profile, bool background) {
  char buf[kMaxColorParams];
  int n = WriteColorParams(buf, c, profile, background);
  out.append(buf, static_cast<std::size_t>(n));
  return n > 0;
}

}  // namespace vesk::term
