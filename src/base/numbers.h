#pragma once
// Number rules shared by the calculators and the texts that show their inputs. Pure functions;
// any thread.

#include <chrono>
#include <cstdint>
#include <string>

namespace kavlon {

// Nearest whole number, halves away from zero (10.5 -> 11, -10.5 -> -11). For finite values
// within the range of int64 (the spans and offsets of a day are far inside it).
std::int64_t round_half_away(double value);

// Configured minutes as a duration, cut to one year either way. Validation keeps configured
// minutes within a few hundred; a configuration that slipped past it must still never overflow
// the time arithmetic it feeds.
std::chrono::minutes bounded_minutes(std::int64_t value);

// A latitude or longitude as the shortest decimal text that reads back as the same double,
// never with an exponent, and without a fractional part for whole numbers: 91 -> "91",
// -74.006 -> "-74.006", 1e-7 -> "0.0000001". The form messages show and the weather service's
// addresses use.
std::string format_coordinate(double degrees);

}  // namespace kavlon
