/*
 * Pins the exact bytes of error text bound for a terminal: ErrorLine joins prefix and message into
 * one line, replacing controls and cutting long messages, while SafeLines handles text of several
 * lines.
 */
#include "cli/errorline.hpp"

#include <gtest/gtest.h>

namespace vesk::cli {
namespace {

TEST(ErrorLine, ControlCharactersOfPrefixAndMessageAreReplaced) {
  // Literals are split where a hex digit follows a hex escape, which would otherwise absorb it:
  // "\x9B" then "31m".
  struct Case {
    std::string prefix, message, want;
  } cases[] = {
      {"database error", "disk full", "database error: disk full\n"},
      {"status error", "cannot read \"\x1b]0;owned\x07\x1b[2J\" as an integer",
       "status error: cannot read \"\xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD[2J\" as an "
       "integer\n"},
      {"json error", "two\nlines\rback",
       "json error: two\xEF\xBF\xBDlines\xEF\xBF\xBD"
       "back\n"},
      {"auto-backup failed",
       "\xC2\x9B"
       "31m and \x9B",
       "auto-backup failed: \xEF\xBF\xBD"
       "31m and \xEF\xBF\xBD\n"},
      {"x", "Привет, 世界", "x: Привет, 世界\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorLine(c.prefix, c.message), c.want) << c.message;
}

// Whatever a message quotes uncut, the line stays one a terminal shows whole;
// controls are counted as the replacement characters they become.
TEST(ErrorLine, AMessageOfAnySizeIsCutToAFewHundredCells) {
  // The prefix does not count towards the cut: 599 digits plus the ellipsis make 600 cells.
  EXPECT_EQ(ErrorLine("import error", std::string(1000000, '9')),
            "import error: " + std::string(599, '9') + "…\n");
  std::string replaced;
  for (int i = 0; i < 599; ++i) replaced += "\xEF\xBF\xBD";
  // The 599 replacements take 1797 bytes, so the limit is not one of bytes.
  EXPECT_EQ(ErrorLine("x", std::string(700, '\x1b')), "x: " + replaced + "…\n");
}

TEST(ErrorLine, SafeLinesKeepsLineFeedsOnly) {
  EXPECT_EQ(SafeLines("unknown option: -\x1b[2J\nUsage"),
            "unknown option: -\xEF\xBF\xBD[2J\nUsage");
}

}  // namespace
}  // namespace vesk::cli
