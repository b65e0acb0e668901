#pragma once
// The board's zone as the display steps hold it: a fixed zone of the database, or "the
// system's local zone", which is looked up anew at each question so that a changed system
// zone (or TZ) is followed. A thin layer over tz/tz.h.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tz/tz.h"

namespace kavlon::data {

class LocalZone {
 public:
  // The system's local zone.
  LocalZone() = default;
  // A fixed zone.
  LocalZone(tz::ZoneRef zone) : zone_(zone) {}  // NOLINT: implicit on purpose

  // The zone of that exact IANA name (nothing trimmed), or nullopt when there is none.
  static std::optional<LocalZone> locate(std::string_view iana_name);
  // The configured zone, else the system's local zone; never fails and logs nothing.
  static LocalZone from_config(const std::optional<std::string>& iana_name);

  bool is_system() const { return !zone_; }
  // The zone to use now.
  tz::ZoneRef resolve() const { return zone_ ? *zone_ : tz::local_zone(); }

  // UTC offset in force at the instant (local = utc + offset).
  std::chrono::seconds offset_at(std::chrono::sys_seconds instant_utc) const;

  // The offset of the wall clock at 12:00 local on `date`: the zone's notion of which solar day
  // "this date" is.
  std::chrono::seconds offset_at_local_noon(std::chrono::year_month_day date) const;

 private:
  std::optional<tz::ZoneRef> zone_;
};

}  // namespace kavlon::data
