#pragma once
// Strict "%H:%M" reading of configured clock times: exactly two digits 00-23, a colon, two
// digits 00-59, nothing else. Callers trim first where the configuration allows spaces.
// FIXME: stands in for the shared validation helper; switch to it once it lands so that the
// board and validation can never disagree about which texts are times.

#include <chrono>
#include <optional>
#include <string_view>

namespace kavlon::schedule {

// The time of day as a span since midnight, or nullopt when `text` is not a valid time.
std::optional<std::chrono::minutes> parse_hhmm(std::string_view text);

// `text` without leading and trailing ASCII white space (space, tab, CR, LF, VT, FF).
std::string_view trim_ascii(std::string_view text);

}  // namespace kavlon::schedule
