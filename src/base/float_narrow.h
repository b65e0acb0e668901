#pragma once
// Narrowing a double to a float the way IEEE arithmetic rounds: to the nearest float, and to
// infinity of the same sign beyond the float range. (A plain cast of an out-of-range double is
// undefined behaviour in C++, whatever the hardware does.)

#include <cfloat>
#include <cmath>
#include <limits>

namespace kavlon {

inline float narrow_to_float(double d) {
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
    // Halfway between FLT_MAX and the next power of two rounds to even, which is infinity.
    const double halfway = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 127 - 24);
    const float magnitude = std::fabs(d) >= halfway ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return d < 0 ? -magnitude : magnitude;
  }
  return static_cast<float>(d);
}

}  // namespace kavlon
