/*
 * Builds short Hebrew lines from the Hebrew calendar, where an empty string means either nothing
 * to show or a date or calendar that could not be computed.
 */
#include "data/calendar_lines_parsha.h"

#include "data/hebrew_dates.h"
#include "data/hebrew_names.h"

namespace kavlon::data {

using namespace std::chrono;

// Chrono subtracts weekdays modulo 7, which gives 0 to 6 days, so the result never falls before
// `today`: a Friday moves 1 day.
sys_days coming_shabbat(sys_days today) { return today + (Saturday - weekday(today)); }

std::string compute_parsha_line(sys_days today, hebcal::Location location) {
  const auto s = hebrew_date_for_local_date(coming_shabbat(today));
  if (!s.ok() || s->year < hebcal::kFirstRecordYear) return {};
  const auto calendar = hebcal::year_calendar(s->year, location);
  if (!calendar.ok()) return {};

  std::string line;
  if (const auto parsha = hebcal::portion_on(**calendar, *s)) line = hebrew_portion_name(*parsha);
  if (const auto special = hebcal::special_shabbat_on(**calendar, *s)) {
    if (!line.empty()) line += ' ';
    line += hebrew_special_shabbat_name(*special);
  }
  return line;
}

std::string compute_tree_new_year_line(const hebcal::HebrewDate& h) {
  return h.month == hebcal::Month::Shevat && h.day == 15 ? "ראש השנה לאילנות" : "";
}

}  // namespace kavlon::data
