#include "weather/location.hpp"
