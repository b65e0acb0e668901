#include "app/effective_time.h"

#include <algorithm>
#include <limits>

namespace kavlon::app {

using namespace std::chrono;

namespace {

// Instants are nanosecond counts, which end in 1677 and 2262; the offset keys can saturate at
// millions of days. The shift is held to a span the count and the calendars can carry.
constexpr sys_days kEarliestDay = sys_days{year{1700} / January / 1};
constexpr sys_days kLatestDay = sys_days{year{2250} / December / 31};

// The shift alone, in nanoseconds, can overflow where the shifted instant would not: add
// whole days to a day, never a day count to an instant.
sys_days shifted_day(sys_days from, std::int32_t day_offset) {
  return from + std::clamp(days{day_offset}, kEarliestDay - from, kLatestDay - from);
}

}  // namespace

data::UtcInstant compute_effective_time(data::UtcInstant now_utc, std::int32_t day_offset,
                                        std::optional<nanoseconds> time_of_day, tz::ZoneRef zone) {
  if (!time_of_day) {
    const sys_days today = floor<days>(now_utc);
    return shifted_day(today, day_offset) + (now_utc - today);
  }
  const auto local_now = tz::to_local(zone, floor<seconds>(now_utc)).local;
  const auto local_day = floor<days>(local_now);
  const local_time<nanoseconds> wanted =
      local_days{shifted_day(sys_days{local_day.time_since_epoch()}, day_offset).time_since_epoch()} + *time_of_day;
  // The zone works in whole seconds; a pinned time's fraction rides along unchanged.
  const local_seconds wanted_second = floor<seconds>(wanted);
  if (const auto utc = tz::to_utc(zone, wanted_second)) return *utc + (wanted - wanted_second);
  return data::UtcInstant{wanted.time_since_epoch()};
}

std::int64_t compute_effective_second(data::UtcInstant effective) {
  return floor<seconds>(effective).time_since_epoch().count();
}

std::int32_t compute_day_step(std::int32_t offset, int direction) {
  if (direction > 0) return offset == std::numeric_limits<std::int32_t>::max() ? offset : offset + 1;
  if (direction < 0) return offset == std::numeric_limits<std::int32_t>::min() ? offset : offset - 1;
  return offset;
}

}  // namespace kavlon::app
