#pragma once
// The rules behind the Advanced page's testing controls: reading the owner's test time of
// day, and the times its "Now" and "SZK -2m" buttons pin. The values they set are the frame
// loop's test settings (TestingInputs), never saved. Pure; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tz/tz.h"

namespace kavlon::owner {

// A 24-hour time of day "HH:MM:SS", else "HH:MM" (seconds 0), white space around it ignored;
// none when it is neither ("24:00", "12:60", "noon").
std::optional<std::chrono::seconds> parse_test_time(std::string_view text);

// "HH:MM:SS", two digits each; the fraction of a second is dropped (a time of day: held within
// 00:00:00-23:59:59).
std::string format_test_time(std::chrono::nanoseconds time_of_day);

// The wall-clock time of day at `now` in the board's zone, in whole seconds.
std::chrono::seconds compute_time_of_day_in(tz::ZoneRef zone, std::chrono::system_clock::time_point now);

// Two minutes before the Sof Zman Krias Shema time of day, in whole seconds, never before
// midnight (00:01:30 gives 00:00:00).
std::chrono::seconds compute_before_sof_zman(std::chrono::nanoseconds sof_zman_shema);

}  // namespace kavlon::owner
