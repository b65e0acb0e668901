#pragma once
// The molad (mean conjunction) of a Hebrew month, as the fixed calendar reckons it.

#include <chrono>
#include <cstdint>
#include <optional>

#include "hebcal/calendar.h"

namespace kavlon::hebcal {

// The molad is reckoned in Jerusalem mean time. weekday, hour, minute and parts are that
// reckoning on a midnight-based 24-hour clock (the molad of Adar 5786 is Tuesday 03:50 and
// 12 parts); the parts are kept as reckoned, never rounded into the minute.
struct Molad {
  std::chrono::weekday weekday;  // civil weekday of the molad in Jerusalem mean time
  int hour = 0;                  // 0 to 23
  int minute = 0;                // 0 to 59
  int parts = 0;                 // chalakim, 0 to 17 (18 to the minute)
  // The same moment in UTC: Jerusalem mean time is UTC+2:20:56.496. A part is 3 1/3 s, so
  // the instant is floored to the millisecond (Adar 5786: 01:29:43.504 UTC).
  std::chrono::sys_time<std::chrono::milliseconds> instant_utc;
};

// Offset of Jerusalem mean time from UTC.
inline constexpr std::chrono::milliseconds kJerusalemMeanTimeOffset{8'456'496};

// The molad of the month in the year; empty when the year does not have the month or is
// outside kMinYear..kMaxYear.
std::optional<Molad> compute_molad(std::uint64_t year, Month month);

}  // namespace kavlon::hebcal
