#include "app/effective_time.h"

#include <limits>

namespace kavlon::app {

using namespace std::chrono;

data::UtcInstant compute_effective_time(data::UtcInstant now_utc, std::int32_t day_offset,
                                        std::optional<nanoseconds> time_of_day, tz::ZoneRef zone) {
  if (!time_of_day) return now_utc + days(day_offset);
  const auto local_now = tz::to_local(zone, floor<seconds>(now_utc)).local;
  const local_time<nanoseconds> wanted = floor<days>(local_now) + days(day_offset) + *time_of_day;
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
