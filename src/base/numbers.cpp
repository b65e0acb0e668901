#include "base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kavlon {

std::int64_t round_half_away(double value) { return static_cast<std::int64_t>(std::round(value)); }

std::chrono::minutes bounded_minutes(std::int64_t value) {
  constexpr std::int64_t kLimit = 366 * 24 * 60;
  return std::chrono::minutes(std::clamp<std::int64_t>(value, -kLimit, kLimit));
}

std::string format_coordinate(double degrees) {
  // Fixed notation with no precision given is the shortest text that round-trips. The buffer
  // holds the longest such text of any double (about 330 characters).
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, degrees, std::chars_format::fixed);
  if (ec != std::errc()) return "nan";
  return std::string(buf, end);
}

}  // namespace kavlon
