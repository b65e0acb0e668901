#pragma once
// Civil-calendar texts of the board: weekday names in both languages and the English date.

#include <chrono>
#include <string>
#include <string_view>

namespace kavlon::data {

// "Sunday" .. "Saturday"
std::string_view weekday_name_en(std::chrono::weekday day);
// "ראשון" .. "שבת"
std::string_view weekday_name_he(std::chrono::weekday day);
// "{full month name} {day without leading zero}, {year}", e.g. "March 1, 2026"; the System
// Status window reads it back with "%B %-d, %Y".
std::string format_gregorian_date(std::chrono::year_month_day date);

}  // namespace kavlon::data
