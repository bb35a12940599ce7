// Clock readings in whole hundredths. The clock reports hundredths as a
// single-precision number of seconds; comparing hundredths keeps "exactly 30
// seconds" exact at any time of day, where the float difference may not be.
#pragma once

#include <cmath>

constexpr long DAY_CENTISECONDS = 86400L * 100;

inline long Centiseconds(float seconds) { return std::lround(static_cast<double>(seconds) * 100.0); }

inline float SecondsFromCentiseconds(long centiseconds) { return static_cast<float>(centiseconds / 100.0); }
