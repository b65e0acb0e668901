#pragma once
// The one reading of a configured time of day ("HH:MM", 24-hour), shared by validation, the
// Owner Center's clock editors and the schedule engine so that a time that validates is a time
// that shows: "06:15 " with a trailing blank is accepted by every one of them, not only by some.
//
// Every configuration text is trimmed by the one white-space rule of base/white_space.h
// (trim_white_space, is_blank), which this reading follows too.
//
// Pure functions; any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kavlon::config {

struct TimeOfDay {
  std::uint8_t hour = 0;    // 0-23
  std::uint8_t minute = 0;  // 0-59

  std::chrono::minutes since_midnight() const {
    return std::chrono::hours(hour) + std::chrono::minutes(minute);
  }
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// Reads the trimmed text as "%H:%M": an hour of one or two digits 0-23, a colon right after it,
// optional white space, a minute of one or two digits 0-59, and nothing after. Empty when the
// text is anything else ("6:30", " 06:30 " and "6: 30" are accepted; "06 :30", "24:00",
// "0630", "06.30" and "06:30pm" are not).
std::optional<TimeOfDay> parse_time_of_day(std::string_view text);

}  // namespace kavlon::config
