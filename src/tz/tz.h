#pragma once
// Time zones of the system's IANA database (/usr/share/zoneinfo, read through Abseil's time
// zones, which follow each zone file's closing rule past its last listed change), conversions
// between UTC and local time, and strftime-style formatting and parsing with English names
// whatever the locale.
//
// Every function is thread-safe and never throws. Instants are std::chrono::sys_seconds (UTC);
// wall-clock times are std::chrono::local_seconds, meaningful only together with a zone.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon::tz {

struct ZoneData;  // private to tz.cpp

// The program's one zone type: a zone of the database, a zone that a POSIX rule in TZ
// describes, or the built-in UTC (which works even without a database). Cheap to copy; stays
// valid for the life of the program. Refs to the same name compare equal.
class ZoneRef {
 public:
  ZoneRef() = default;  // UTC
  static ZoneRef utc() { return {}; }

  // The name it was looked up by (a link name stays a link name), the rule as TZ gave it
  // ("EST5EDT,M3.2.0,M11.1.0"), or "UTC" for the built-in.
  std::string_view name() const;
  bool operator==(const ZoneRef&) const = default;

 private:
  friend struct ZoneAccess;
  explicit ZoneRef(const ZoneData* zone) : zone_(zone) {}
  const ZoneData* zone_ = nullptr;  // null: UTC
};

// True when `name` is exactly (case-sensitive, nothing trimmed) a zone name of the database,
// link names such as "US/Eastern" included. Names are only looked up, never used as paths:
// anything but letters, digits and "/_-+" is refused first.
bool is_known_zone(std::string_view name);

// The zone of that name; nullopt when `name` is no zone (same rules as is_known_zone).
std::optional<ZoneRef> find_zone(std::string_view name);

// The system's local zone, read as the C library reads it: the TZ variable when set
// (":Area/City", "Area/City", a path under /usr/share/zoneinfo, or a POSIX rule such as
// "EST5EDT,M3.2.0,M11.1.0" or "<+0330>-3:30"; empty or none of these means UTC), else the zone
// /etc/localtime links to, else the name in /etc/timezone, else UTC. Looked up anew on each
// call, so a changed system zone is followed; cheap enough to call every frame.
ZoneRef local_zone();

// The zone all calendar work uses: the configured zone when `configured_name` names one (an
// unknown name is the configuration check's to report), else local_zone(). The frame loop and
// the display data both resolve their zone here, at each use.
ZoneRef configured_or_local_zone(const std::optional<std::string>& configured_name);

// local_zone() with its inputs given: `tz_variable` is TZ's value (nullopt: unset). For tests.
ZoneRef resolve_local_zone(std::optional<std::string_view> tz_variable,
                           const std::filesystem::path& localtime_link,
                           const std::filesystem::path& timezone_file);

// A wall-clock time with the zone's offset and abbreviation in force at that instant.
struct LocalTime {
  std::chrono::local_seconds local;
  std::chrono::seconds utc_offset{0};  // local = utc + utc_offset
  std::string abbreviation;            // "EST", "IDT", "-12"; empty when unknown
};

LocalTime to_local(ZoneRef zone, std::chrono::sys_seconds utc);

// How a wall-clock time maps to instants: Unique (earliest == latest); Ambiguous when clocks
// were set back (earliest in the first offset, latest in the second); Nonexistent when clocks
// jumped over it (earliest == latest == the instant of the jump).
enum class LocalKind { Unique, Ambiguous, Nonexistent };
struct LocalMapping {
  LocalKind kind = LocalKind::Unique;
  std::chrono::sys_seconds earliest;
  std::chrono::sys_seconds latest;
};
LocalMapping map_local(ZoneRef zone, std::chrono::local_seconds local);

// Wall-clock time to UTC: the instant when unique, the earlier one when ambiguous, and for a
// skipped time the conversion of the same time one hour later. Nullopt when that is skipped
// too (a gap longer than an hour, e.g. a day dropped at the date line).
std::optional<std::chrono::sys_seconds> to_utc(ZoneRef zone, std::chrono::local_seconds local);

// The offset of the wall clock at 12:00 local on `date`: the zone's notion of which solar day
// "this date" is. On a clock-change day it is the offset after a change in the night; when noon
// was skipped, the offset after the jump.
std::chrono::seconds offset_at_local_noon(ZoneRef zone, std::chrono::year_month_day date);

// strftime-style formatting in English, any locale:
//   %Y year  %y 2-digit year  %m month  %d day  %e space-padded day  %j day of year
//   %H 00-23  %I 01-12  %M  %S  %p AM/PM  %a Mon  %A Monday  %b/%h Jan  %B January
//   %u 1-7 (Monday 1)  %w 0-6 (Sunday 0)  %Z abbreviation  %z +hhmm  %:z +hh:mm
//   %F = %Y-%m-%d  %T = %H:%M:%S  %R = %H:%M  %n  %t  %%
// Flags after "%": "-" no padding ("%-d" -> 7), "_" pad with spaces, "0" pad with zeros.
// An unknown conversion is copied as written.
std::string format_time(const LocalTime& time, std::string_view pattern);
// The instant in that zone, formatted.
std::string format_in_zone(ZoneRef zone, std::chrono::sys_seconds utc, std::string_view pattern);

// strptime-style parsing of the whole text against `pattern` (same conversions as above except
// %Z; %z takes +hh:mm, +hhmm or +hh). Numeric fields take one digit or more (up to their width)
// after optional white space; month and weekday names match in full or as three letters, any
// case; white space in the pattern matches any run of white space, possibly none; every other
// character must match itself. Nothing may follow. Field values are range-checked.
//
// A time of day from a pattern with at least hour and minute ("%H:%M", "%I:%M %p"); seconds
// default to 0. Result is the time since midnight, 0s to 86399s.
std::optional<std::chrono::seconds> parse_time_of_day(std::string_view text, std::string_view pattern);
// A valid calendar date from a pattern naming year, month and day (or year and %j); a weekday
// given too must agree with the date.
std::optional<std::chrono::year_month_day> parse_date(std::string_view text, std::string_view pattern);
// A date as parse_date, with a time of day when the pattern has one (midnight otherwise).
std::optional<std::chrono::local_seconds> parse_local_date_time(std::string_view text,
                                                                std::string_view pattern);

// RFC 3339 date and time: "2026-12-14T15:05:00Z", "...T10:05:00.123-05:00" (also "t"/space
// as separator and "z"). Fractional seconds are dropped; a leap second :60 is read as :59.
std::optional<std::chrono::sys_seconds> parse_rfc3339(std::string_view text);

}  // namespace kavlon::tz
