#include "data/local_zone.h"

namespace kavlon::data {

using std::chrono::seconds;
using std::chrono::sys_seconds;

std::optional<LocalZone> LocalZone::locate(std::string_view iana_name) {
  if (auto zone = tz::find_zone(iana_name)) return LocalZone(*zone);
  return std::nullopt;
}

LocalZone LocalZone::from_config(const std::optional<std::string>& iana_name) {
  if (!iana_name) return LocalZone();
  if (auto zone = locate(*iana_name)) return *zone;
  return LocalZone();
}

seconds LocalZone::offset_at(sys_seconds instant_utc) const {
  return tz::to_local(resolve(), instant_utc).utc_offset;
}

seconds LocalZone::offset_at_local_noon(std::chrono::year_month_day date) const {
  // Two passes: the first guess of the offset comes from 12:00 UTC, the second from the UTC
  // instant that guess puts at local noon, which is right except within hours of a change.
  const tz::ZoneRef zone = resolve();
  const auto noon_as_utc = sys_seconds(std::chrono::sys_days(date)) + std::chrono::hours(12);
  const seconds first = tz::to_local(zone, noon_as_utc).utc_offset;
  return tz::to_local(zone, noon_as_utc - first).utc_offset;
}

}  // namespace kavlon::data
