#include "app/effective_time.h"

#include <date/tz.h>

#include <limits>

namespace kavlon::app {

using namespace std::chrono;

const date::time_zone* resolve_zone(const std::optional<std::string>& name) {
  if (name) {
    try {
      return date::locate_zone(*name);
    } catch (const std::exception&) {
    }
  }
  try {
    return date::current_zone();
  } catch (const std::exception&) {
  }
  return date::locate_zone("Etc/UTC");
}

namespace {

std::optional<data::UtcInstant> to_utc(const date::time_zone* zone, date::local_time<nanoseconds> local) {
  const auto info = zone->get_info(local);
  switch (info.result) {
    case date::local_info::unique:
    case date::local_info::ambiguous:  // first: the offset before the change, the earlier instant
      return data::UtcInstant{local.time_since_epoch() - info.first.offset};
    case date::local_info::nonexistent:
      break;
  }
  return std::nullopt;
}

}  // namespace

data::UtcInstant compute_effective_time(data::UtcInstant now_utc, std::int32_t day_offset,
                                        std::optional<nanoseconds> time_of_day, const date::time_zone* zone) {
  if (!time_of_day) return now_utc + days(day_offset);
  const auto local_now = zone->to_local(now_utc);
  const auto local_day = floor<days>(local_now) + days(day_offset);
  const date::local_time<nanoseconds> wanted = local_day + *time_of_day;
  if (auto utc = to_utc(zone, wanted)) return *utc;
  if (auto utc = to_utc(zone, wanted + hours(1))) return *utc;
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
