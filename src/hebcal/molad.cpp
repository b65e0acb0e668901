/*
 * Finds a month's molad by counting lunations from the first year, turning them into parts, and
 * splitting those into a day and a remainder that feed both the Jerusalem clock reading and the
 * UTC instant.
 */
#include "hebcal/molad.h"

#include "hebcal/reckoning.h"

namespace kavlon::hebcal {

using namespace detail;

std::optional<Molad> compute_molad(std::uint64_t year, Month month) {
  if (year < kMinYear || year > kMaxYear) return std::nullopt;
  const auto y = static_cast<std::int64_t>(year);
  const int position = month_position(leap(y), month);
  if (position < 0) return std::nullopt;

  // Tishrei of year 1 is lunation 0.
  const std::int64_t parts = molad_parts(months_before_year(y) + position);
  const std::int64_t day = molad_day_zero() + floor_div(parts, kPartsPerDay);
  const std::int64_t into_day = floor_mod(parts, kPartsPerDay);

  Molad molad;
  molad.weekday = std::chrono::weekday(static_cast<unsigned>(weekday_of(day)));
  molad.hour = static_cast<int>(into_day / kPartsPerHour);
  molad.minute = static_cast<int>(into_day % kPartsPerHour / 18);
  molad.parts = static_cast<int>(into_day % 18);

  // One part is 10/3 s: work in thirds of a millisecond so the only rounding is the floor.
  const std::int64_t local_thirds_ms = into_day * 10'000 - 3 * kJerusalemMeanTimeOffset.count();
  // Before 02:20:56.496 in Jerusalem the thirds are negative, and flooring carries the instant
  // into the previous UTC day.
  const std::int64_t ms = day * 86'400'000 + floor_div(local_thirds_ms, 3);
  molad.instant_utc = std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms));
  return molad;
}

}  // namespace kavlon::hebcal
