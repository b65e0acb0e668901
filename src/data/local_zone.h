#pragma once
// The board's zone: the configured IANA zone, or the system's local zone when none is set or
// the name is unknown. The system zone is asked through the C library so that it follows TZ
// (POSIX rule strings included) exactly as every other program on the machine does.
// FIXME: private stand-in for the shared tz helpers; move to them once they land.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace kavlon::data {

class LocalZone {
 public:
  // The system's local zone.
  LocalZone() = default;

  // The zone of that exact IANA name (nothing trimmed), or nullopt when there is none.
  static std::optional<LocalZone> locate(std::string_view iana_name);
  // The configured zone, else the system's local zone; never fails and logs nothing.
  static LocalZone from_config(const std::optional<std::string>& iana_name);

  bool is_system() const { return zone_ == nullptr; }

  // UTC offset in force at the instant (local = utc + offset).
  std::chrono::seconds offset_at(std::chrono::sys_seconds instant_utc) const;

  // The offset of the wall clock at 12:00 local on `date`: the zone's notion of "this date".
  std::chrono::seconds offset_at_local_noon(std::chrono::year_month_day date) const;

 private:
  explicit LocalZone(const date::time_zone* zone) : zone_(zone) {}
  const date::time_zone* zone_ = nullptr;
};

}  // namespace kavlon::data
