#pragma once
// The effective time: the instant that drives every display computation of a frame. It is
// the real time moved by the test day offset and, when set, pinned to the test time of day
// in the board's zone (tz::configured_or_local_zone); the system clock is never changed.

#include <chrono>
#include <cstdint>
#include <optional>

#include "data/display_data.h"
#include "tz/tz.h"

namespace kavlon::app {

// now_utc + day_offset days; with a test time of day: that time on the zone's current local
// date + day_offset, converted back to UTC (an ambiguous local time gives the earlier
// instant, a skipped one is tried an hour later, and failing that the local time is read as
// UTC unconverted). The shifted day is held between 1700-01-01 and 2250-12-31, so that an
// offset run up to its limit cannot overflow the instant.
data::UtcInstant compute_effective_time(data::UtcInstant now_utc, std::int32_t day_offset,
                                        std::optional<std::chrono::nanoseconds> time_of_day, tz::ZoneRef zone);

// Whole seconds since 1970-01-01 of an effective time (floored).
std::int64_t compute_effective_second(data::UtcInstant effective);

// Saturating day-offset steps.
std::int32_t compute_day_step(std::int32_t offset, int direction);

}  // namespace kavlon::app
