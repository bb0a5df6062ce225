#pragma once
// How a stored place takes the names of a search in another language.

#include <string>
#include <vector>

#include "model/location.hpp"

namespace vesk::weather {

using model::Location;

// The result's names with the stored place's coordinates, and its zone unless
// the stored one is empty.
Location mergeLocation(const Location& result, const Location& stored);
// The stored place renamed after a search in another language: the first
// result at the same spot, else the first result; no results keep it as is.
Location LocalizeName(const std::vector<Location>& results, const Location& stored);

}  // namespace vesk::weather
