#include "term/char_table.hpp"

#include <algorithm>
#include <iterator>

namespace vesk::term::chars {
namespace {

// Made from ICU when the program is built: kCharRuns and kLowerPairs.
#include "term/char_table.inc"

static_assert(kCharRuns[0].first == 0x80);

}  // namespace

uint16_t Lookup(char32_t c) {
  // The last run that starts at or before c; beyond the table's end the last
  // run goes on.
  const auto* run =
      std::upper_bound(std::begin(kCharRuns), std::end(kCharRuns), c,
                       [](char32_t value, const CharRun& r) { return value < r.first; });
  return run == std::begin(kCharRuns) ? Pack(CharProps{}) : std::prev(run)->bits;
}

char32_t Lower(char32_t c) {
  const auto* pair =
      std::lower_bound(std::begin(kLowerPairs), std::end(kLowerPairs), c,
                       [](const LowerPair& p, char32_t value) { return p.from < value; });
  return pair != std::end(kLowerPairs) && pair->from == c ? pair->to : c;
}

}  // namespace vesk::term::chars
