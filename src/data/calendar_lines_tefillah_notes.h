#pragma once
// The seasonal notes for the weekday Amidah and for Tachanun, joined with " • " for the front
// of the status line: "משיב הרוח • ותן טל ומטר • א\"א תחנון".

#include <chrono>
#include <string>

#include "hebcal/calendar.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

// The diaspora's first day of "ותן טל ומטר" in the Hebrew year `hebrew_year`: 5 December of the
// civil year in which its Rosh Hashana fell, 6 December when the following civil year is a
// leap year, moved to Sunday when it is a Saturday.
std::chrono::sys_days diaspora_rain_request_start(std::uint64_t hebrew_year);

// Wind or dew, then the request of the ninth blessing, then "א\"א תחנון" on days without
// Tachanun (Nissan, Shabbat, festival days, Chanukah, Purim, Shushan Purim, Rosh Chodesh, 29
// Elul and 9 Tishrei; fast days keep Tachanun). `today` is the board's local civil date and
// `h` its Hebrew date.
std::string compute_tefillah_notes(std::chrono::sys_days today, const hebcal::HebrewDate& h,
                                   hebcal::Location location);

}  // namespace kavlon::data
