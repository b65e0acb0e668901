#pragma once
// The one reading of a configured time of day ("HH:MM", 24-hour), shared by validation, the
// Owner Center's clock editors and the schedule engine so that a time that validates is a time
// that shows: "06:15 " with a trailing blank is accepted by every one of them, not only by some.
//
// Also the trimming rule of every configuration text: leading and trailing Unicode white space
// (the White_Space property: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) is dropped. Invalid UTF-8 is never
// white space.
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

// The text without leading and trailing Unicode white space (a view into the argument).
std::string_view trim_white_space(std::string_view text);
// Empty after trimming.
bool is_blank(std::string_view text);

// Reads the trimmed text as "%H:%M": an hour of one or two digits 0-23, a colon right after it,
// optional white space, a minute of one or two digits 0-59, and nothing after. Empty when the
// text is anything else ("6:30", " 06:30 " and "6: 30" are accepted; "06 :30", "24:00",
// "0630", "06.30" and "06:30pm" are not).
std::optional<TimeOfDay> parse_time_of_day(std::string_view text);

}  // namespace kavlon::config
