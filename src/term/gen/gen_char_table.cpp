// Writes the character table the width measures read (char_table.inc): runs
// of code points above ASCII with the same properties, and the characters
// whose lower case differs, as the build machine's ICU has them.

#include <unicode/uversion.h>

#include <cstdio>
#include <string>

#include "term/gen/icu_props.hpp"

// Usage: gen_char_table OUTPUT. The table appears whole or not at all.
int main(int argc, char** argv) {
  using namespace vesk::term::chars;
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_char_table OUTPUT\n");
    return 2;
  }
  const std::string path = argv[1], temporary = path + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) {
    std::perror(temporary.c_str());
    return 1;
  }
  constexpr char32_t kLast = 0x10FFFF;
  // One past the last code point too, so whatever a decoder hands over
  // measures as it always did.
  constexpr char32_t kBeyond = kLast + 1;
  std::fprintf(out,
               "// Made by gen_char_table from ICU %s (Unicode %s) when the program was built.\n",
               U_ICU_VERSION, U_UNICODE_VERSION);
  std::fprintf(out, "constexpr CharRun kCharRuns[] = {\n");
  int previous = -1;
  for (char32_t c = 0x80; c <= kBeyond; ++c) {
    const int bits = Pack(IcuProps(c));
    if (bits != previous) std::fprintf(out, "    {0x%X, 0x%X},\n", static_cast<unsigned>(c), bits);
    previous = bits;
  }
  std::fprintf(out, "};\n\nconstexpr LowerPair kLowerPairs[] = {\n");
  for (char32_t c = 0x80; c <= kLast; ++c) {
    const char32_t lower = IcuLower(c);
    if (lower != c) {
      std::fprintf(out, "    {0x%X, 0x%X},\n", static_cast<unsigned>(c),
                   static_cast<unsigned>(lower));
    }
  }
  std::fprintf(out, "};\n");
  const bool written = std::ferror(out) == 0;
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
