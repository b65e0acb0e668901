/*
 * Converts between typed text, clock times and seconds since midnight for the testing controls,
 * without keeping state.
 */
#include "app/owner_center/testing_controls.h"

#include <algorithm>
#include <cstdio>

#include "base/white_space.h"

namespace kavlon::owner {

using std::chrono::seconds;

std::optional<seconds> parse_test_time(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (auto t = tz::parse_time_of_day(trimmed, "%H:%M:%S")) return t;
  return tz::parse_time_of_day(trimmed, "%H:%M");
}

std::string format_test_time(std::chrono::nanoseconds time_of_day) {
  // 86399 is 23:59:59. For example, 3725.9 s floors to 3725 and prints as 01:02:05.
  const int total = static_cast<int>(std::clamp<long long>(std::chrono::floor<seconds>(time_of_day).count(), 0, 86399));
  char out[16];
  std::snprintf(out, sizeof out, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  return out;
}

seconds compute_time_of_day_in(tz::ZoneRef zone, std::chrono::system_clock::time_point now) {
  const auto local = tz::to_local(zone, std::chrono::floor<seconds>(now)).local;
  // Subtracting the local day's own midnight leaves the time of day.
  return local - std::chrono::floor<std::chrono::days>(local);
}

seconds compute_before_sof_zman(std::chrono::nanoseconds sof_zman_shema) {
  // Floored before subtracting: 90.5 s becomes 90, then -30, and is held at 0.
  return std::max(std::chrono::floor<seconds>(sof_zman_shema) - std::chrono::minutes(2), seconds(0));
}

}  // namespace kavlon::owner
