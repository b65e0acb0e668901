/*
 * Converts between civil days and Hebrew dates through hebcal, and builds month stepping, the Adar
 * test and the written date line on top. The two conversions pass a failure on to the caller,
 * while the weekday list turns it into an empty name.
 */
#include "data/hebrew_dates.h"

#include "data/hebrew_names.h"
#include "data/hebrew_numerals.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

using hebcal::HebrewDate;
using hebcal::Month;

Result<HebrewDate> hebrew_date_for_local_date(std::chrono::sys_days local_date) {
  return hebcal::hebrew_from_civil(local_date);
}

Result<std::chrono::sys_days> local_noon_civil_date_for_hebrew_date(const HebrewDate& date) {
  return hebcal::civil_from_hebrew(date);
}

std::vector<std::string> hebrew_weekday_names(std::vector<HebrewDate> dates) {
  std::vector<std::string> names;
  names.reserve(dates.size());
  for (const HebrewDate& date : dates) {
    const auto civil = local_noon_civil_date_for_hebrew_date(date);
    // A failed date still takes its place in the list, so names[i] belongs to dates[i].
    names.emplace_back(civil.ok() ? hebrew_weekday_name(std::chrono::weekday(*civil)) : std::string_view());
  }
  return names;
}

HebrewYearMonth next_hebrew_month(std::uint64_t year, Month month) {
  switch (month) {
    case Month::Shevat: return {year, hebcal::is_leap_year(year) ? Month::AdarI : Month::Adar};
    case Month::AdarI: return {year, Month::AdarII};
    case Month::Adar:
    case Month::AdarII: return {year, Month::Nissan};
    case Month::Elul: return {year + 1, Month::Tishrei};
    // Adding one works only where the next enumerator is the next month; the cases above cover the
    // Adar variants and the year's end.
    default: return {year, static_cast<Month>(static_cast<int>(month) + 1)};
  }
}

bool is_non_leap_adar(const HebrewDate& date) {
  // Adar (as opposed to AdarI/AdarII) only exists in 12-month years.
  return date.month == Month::Adar && date.year >= hebcal::kFirstRecordYear;
}

std::string compute_hebrew_date_line(const HebrewDate& date) {
  std::string line = hebrew_number(date.day);
  line += ' ';
  line += hebrew_month_name(date.month);
  line += ' ';
  // Year 5786 leaves 786; a remainder is at most 999, so the narrowing cast loses nothing.
  line += hebrew_number(static_cast<std::uint16_t>(date.year % 1000));
  return line;
}

}  // namespace kavlon::data
