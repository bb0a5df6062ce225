#pragma once
// The lines the program prints on standard error. Their messages carry text
// from outside (database rows, file names, arguments, server answers), so
// control characters are made harmless exactly as in the status table.

#include <string>
#include <string_view>

namespace vesk::cli {

// "prefix: message\n" with every control character of both replaced, and a
// message longer than a few hundred terminal cells cut short with "…".
std::string ErrorLine(std::string_view prefix, std::string_view message);

// A message of several lines (the usage after a bad option): line feeds are
// kept, every other control character replaced.
std::string SafeLines(std::string_view text);

}  // namespace vesk::cli
