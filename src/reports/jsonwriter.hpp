#pragma once
// The small JSON writer behind -json: the escaping and number form are fixed
// because scripts compare the output.

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vesk::reports::json {

// A JSON string: quotes, backslash and control characters escaped; <, > and &
// as \u003c \u003e \u0026; U+2028/U+2029 escaped; invalid UTF-8 as \ufffd.
void AppendString(std::string& out, std::string_view s);

// The shortest text that reads back to the same double: plain notation for
// 1e-6 <= |v| < 1e21, exponent form otherwise (1e-7, 1e+21). NaN and the
// infinities have no JSON form and are an error.
Error AppendNumber(std::string& out, double v);

}  // namespace vesk::reports::json
