#pragma once
// Which Hebrew date belongs to a civil day of the board, its inverse, the month that follows
// a month, and the Hebrew date line.
//
// A civil date here is a std::chrono::sys_days used as a plain day number: the board's local
// date, no zone attached. Its Hebrew date is the one in force during its daytime, so the board
// never changes its Hebrew date at nightfall. The date itself is converted, not the UTC date of
// its local noon, which would be a day off in zones beyond 12 hours from UTC (UTC-12, UTC+13,
// UTC+14); this is why no function here needs the zone.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "hebcal/calendar.h"

namespace kavlon::data {

// Fails only for a date outside the calendar's supported range (message contains
// "supported date range"); the board never reaches one.
Result<hebcal::HebrewDate> hebrew_date_for_local_date(std::chrono::sys_days local_date);

// The civil date whose daytime carries `date`; fails for a date the month or year lacks.
Result<std::chrono::sys_days> local_noon_civil_date_for_hebrew_date(const hebcal::HebrewDate& date);

// The Hebrew weekday name of each date's civil day, in order; a date that does not exist gets "".
std::vector<std::string> hebrew_weekday_names(std::vector<hebcal::HebrewDate> dates);

struct HebrewYearMonth {
  std::uint64_t year = 0;
  hebcal::Month month = hebcal::Month::Tishrei;
};

// The month after `month` in `year`: Shevat is followed by Adar (12 months) or AdarI (13), AdarI
// by AdarII, Adar and AdarII by Nissan, Elul by Tishrei of the next year.
HebrewYearMonth next_hebrew_month(std::uint64_t year, hebcal::Month month);

// True when the date lies in Adar of a 12-month year from the first year with a year record on;
// the Hayom Yom texts then offer both Adar readings.
bool is_non_leap_adar(const hebcal::HebrewDate& date);

// "{day} {month} {year}": "כ״ג כסלו תשפ״ו", "א׳ אדר ב׳ תשפ״ד" (the year modulo 1000).
std::string compute_hebrew_date_line(const hebcal::HebrewDate& date);

}  // namespace kavlon::data
