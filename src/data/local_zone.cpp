#include "data/local_zone.h"

#include <date/tz.h>

#include <ctime>
#include <exception>

namespace kavlon::data {

using std::chrono::seconds;
using std::chrono::sys_seconds;

std::optional<LocalZone> LocalZone::locate(std::string_view iana_name) {
  if (iana_name.empty()) return std::nullopt;
  try {
    return LocalZone(date::locate_zone(iana_name));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

LocalZone LocalZone::from_config(const std::optional<std::string>& iana_name) {
  if (!iana_name) return LocalZone();
  if (auto zone = locate(*iana_name)) return *zone;
  return LocalZone();
}

seconds LocalZone::offset_at(sys_seconds instant_utc) const {
  if (zone_) return zone_->get_info(instant_utc).offset;
  const std::time_t t = static_cast<std::time_t>(instant_utc.time_since_epoch().count());
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return seconds(0);
  return seconds(tm.tm_gmtoff);
}

seconds LocalZone::offset_at_local_noon(std::chrono::year_month_day date) const {
  // Two passes: the first guess of the offset comes from 12:00 UTC, the second from the UTC
  // instant that guess puts at local noon, which is right except within hours of a change.
  const auto noon_as_utc = sys_seconds(std::chrono::sys_days(date)) + std::chrono::hours(12);
  const seconds first = offset_at(noon_as_utc);
  return offset_at(noon_as_utc - first);
}

}  // namespace kavlon::data
