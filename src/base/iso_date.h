#pragma once
// Calendar dates as ISO 8601 texts, "2026-02-12": the names of the daily dataset files, the
// dates in the offline content's manifest and in messages. Pure functions; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon {

// "%Y-%m-%d" with a four-digit year (years before 1000 are zero-padded).
std::string format_iso_date(std::chrono::year_month_day date);

// Exactly "YYYY-MM-DD", digits only, naming a day that exists; nothing before or after.
std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text);

}  // namespace kavlon
