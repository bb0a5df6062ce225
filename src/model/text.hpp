#pragma once
// Trimming shared by the settings file and the weather client: both take text
// typed or pasted by people, which brings non-breaking and other Unicode spaces.

#include <string_view>

namespace vesk::model {

// s without leading and trailing white space: ASCII space and \t..\r, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
std::string_view TrimSpace(std::string_view s);

}  // namespace vesk::model
