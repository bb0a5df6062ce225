#include <gtest/gtest.h>

#include <cstdint>

#include "term/gen/icu_props.hpp"

namespace vesk::term::chars {
namespace {

// The table is packed into runs and searched: every code point, and one past
// the last, must read exactly what ICU says of it.
TEST(CharTableTest, EveryCodePointReadsAsIcuHasIt) {
  int mismatches = 0;
  for (char32_t c = 0x80; c <= 0x110000; ++c) {
    const uint16_t want = Pack(IcuProps(c)), got = Lookup(c);
    if (got != want && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << ": table " << got << ", ICU "
                    << want;
    }
    const char32_t lower = IcuLower(c), gotLower = Lower(c);
    if (c <= 0x10FFFF && gotLower != lower && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " lower case: table U+"
                    << static_cast<uint32_t>(gotLower) << ", ICU U+"
                    << static_cast<uint32_t>(lower);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vesk::term::chars
