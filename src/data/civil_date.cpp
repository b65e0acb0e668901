/*
 * Turns civil dates into display text by indexing fixed name tables, with the index kept inside
 * each table.
 */
#include "data/civil_date.h"

namespace kavlon::data {

namespace {
// Sunday comes first in both weekday tables because c_encoding() numbers it 0.
constexpr std::string_view kWeekdaysEn[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kWeekdaysHe[7] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"};
constexpr std::string_view kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
}  // namespace

std::string_view weekday_name_en(std::chrono::weekday day) { return kWeekdaysEn[day.c_encoding() % 7]; }
std::string_view weekday_name_he(std::chrono::weekday day) { return kWeekdaysHe[day.c_encoding() % 7]; }

std::string format_gregorian_date(std::chrono::year_month_day date) {
  const unsigned m = static_cast<unsigned>(date.month());
  // Month 0 or 13 yields "?" instead of an index outside kMonths; the day and year are printed as
  // they stand, without a check.
  std::string out(m >= 1 && m <= 12 ? kMonths[m - 1] : std::string_view("?"));
  out += ' ';
  out += std::to_string(static_cast<unsigned>(date.day()));
  out += ", ";
  out += std::to_string(static_cast<int>(date.year()));
  return out;
}

}  // namespace kavlon::data
