#pragma once
// What the System Status window says, computed apart from its drawing so that every row can
// be checked without a screen.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "data/display_data.h"

namespace kavlon::app {

struct HealthRow {
  std::string label;
  bool ok = false;
  std::string detail;
  std::string detail_he{};  // the detail in Hebrew, shown beneath it, where one is written
  bool operator==(const HealthRow&) const = default;
};

struct StatusReport {
  std::string platform;                  // "Linux x86_64": what the board runs on
  std::string place_line;                // "{location} | {zone}"
  std::vector<HealthRow> rows;           // the health grid, in display order
  std::vector<std::string> issues;       // validation messages
  std::vector<std::string> warnings;     // validation warnings (a time zone that does not fit the location)
  std::string effective_date_line;       // "Effective date: {date}"
  std::optional<std::string> offset_line;  // "test offset: +1 day(s)"
  std::optional<std::string> time_line;    // "test time: 09:30:00"
};

// "Linux ARM64", "Linux x86_64": a kernel's name and its machine's as uname(2) gives them,
// with ARM named as its boards are sold ("aarch64" is ARM64, "armv7l" ARM).
std::string platform_name(std::string_view system, std::string_view machine);

// The platform_name of the computer the board runs on, asked of the kernel once.
const std::string& running_platform();

// `today_utc` stands in for the effective date when the display data has none. The zone row
// judges the configured zone (or the system's) at the current instant.
StatusReport compute_status_report(const config::AppConfig& config, const data::DisplayData& data,
                                   std::int32_t day_offset, std::optional<std::chrono::nanoseconds> time_override,
                                   std::chrono::year_month_day today_utc);

// Draws the window body; true when "Refresh data sources" was clicked this frame. Its colours
// are its own, whatever the board's theme: paper text on ink, as the Owner Center's.
bool draw_status_window_body(const StatusReport& report);

// The "System Status" window (560 points wide at first, a close button bound to `open`) with
// its body; true when "Refresh data sources" was clicked this frame.
bool draw_system_status_window(const StatusReport& report, bool* open);

}  // namespace kavlon::app
