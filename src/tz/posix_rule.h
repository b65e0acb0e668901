#pragma once
// A zone written as a POSIX TZ rule, as the C library reads a TZ value that names no zone file:
//
//   std offset [dst [offset] [,start[/time],end[/time]]]
//
// Names are three or more letters, or "<...>" around three or more letters, digits, "+" and
// "-" ("<+0330>"). Offsets are [+-]hh[:mm[:ss]] hours WEST of UTC (hh up to 24); the summer
// offset defaults to one hour east of the standard one. Dates are Jn (1-365, 29 February never
// counted), n (0-365, counted) or Mm.w.d (month, week 1-5 where 5 is the last, weekday 0 =
// Sunday); times are local wall-clock times [+-]hhh[:mm[:ss]] (hh up to 167, so "/26" is 02:00
// the next day and "/-1" 23:00 the day before), 02:00 when left out. With a summer name but no
// dates, the United States' rule M3.2.0,M11.1.0 applies. Summer time that starts at the very
// instant it ended the year before ("J1/0,J365/25") is kept all year.
//
// Values; every function is thread-safe and never throws.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tz/tz.h"

namespace kavlon::tz {

struct PosixDate {
  enum class Kind { julian_without_leap_day, zero_based_day, month_week_day };
  Kind kind = Kind::month_week_day;
  int day = 0;      // Jn: 1-365; n: 0-365
  int month = 1;    // Mm.w.d
  int week = 1;     // 1-5, 5: the last such weekday of the month
  int weekday = 0;  // 0 Sunday - 6 Saturday
  std::chrono::seconds time{7200};  // local time of the change on that date; may pass 24h
  bool operator==(const PosixDate&) const = default;
};

struct PosixRule {
  std::string std_abbreviation;
  std::chrono::seconds std_offset{0};  // east of UTC: local = utc + offset
  struct Summer {
    std::string abbreviation;
    std::chrono::seconds offset{0};  // east of UTC
    PosixDate start;  // in standard time
    PosixDate end;    // in summer time
    bool operator==(const Summer&) const = default;
  };
  std::optional<Summer> summer;
  bool operator==(const PosixRule&) const = default;
};

// The whole text as a rule; nullopt when any of it does not fit the grammar above.
std::optional<PosixRule> parse_posix_rule(std::string_view text);

// The instants (UTC) at which summer time starts and ends in `year`, by that year's dates.
struct PosixChanges {
  std::chrono::sys_seconds start;
  std::chrono::sys_seconds end;
};
PosixChanges compute_posix_changes(const PosixRule::Summer& summer, std::chrono::seconds std_offset, int year);

// The offset in force at an instant and its abbreviation. Instants more than 30000 years from
// 1970 are on standard time.
struct PosixState {
  std::chrono::seconds offset;
  std::string_view abbreviation;  // points into the rule
};
PosixState compute_posix_state(const PosixRule& rule, std::chrono::sys_seconds utc);

// How a wall-clock time maps to instants, as map_local describes.
LocalMapping compute_posix_mapping(const PosixRule& rule, std::chrono::local_seconds local);

}  // namespace kavlon::tz
