#pragma once
// The status line of the bottom bar and the notices in front of the ticker.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon::data {

// Trims both; "{base} • {extra}" when both are non-empty, else the non-empty one, else "".
std::string append_status(std::string_view base, std::string_view extra);

// The owner's status text without the pieces the automatic notes already cover: split at
// "•", trimmed, empty pieces and pieces naming a marker (משיב הרוח, מוריד הטל, ותן טל ומטר,
// ותן ברכה, מולד, תחנון) dropped, the rest joined with " • ".
std::string clean_configured_status(std::string_view configured);

// notes • cleaned configured text • molad text, leaving out the empty ones.
std::string compute_status_line(std::string_view tefillah_notes, std::string_view configured_status,
                                std::string_view molad_text);

// The date stored under `key` ("start_date", "end_date") in the built-in manifest of the
// offline content.
std::optional<std::chrono::year_month_day> dataset_manifest_date(std::string_view key);
// Same, over a given manifest text (exposed for tests).
std::optional<std::chrono::year_month_day> manifest_date_in(std::string_view manifest, std::string_view key);

// "Offline daily content starts on …", "… expired on …" or "… expires in N days (…)" within
// 90 days of the end; std::nullopt inside the coverage otherwise. Also used by the System
// Status window.
std::optional<std::string> dataset_coverage_warning(std::chrono::year_month_day local_date);

// The final ticker: the sun-calculation notice ("Configuration error: {e}") and the coverage
// notice of `local_date` in front of `ticker_text`, joined with " | "; a ticker text that is
// blank after trimming leaves only the notices.
std::string compute_ticker(std::string_view ticker_text, const std::optional<std::string>& sun_error,
                           std::chrono::year_month_day local_date);

}  // namespace kavlon::data
