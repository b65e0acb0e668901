#pragma once
// The week before a new Hebrew month: the Rosh Chodesh line, the Shabbat Mevarchim line and
// the molad text. Each is "" when there is nothing to show. `today` is the board's local civil
// date and `h` its Hebrew date (hebrew_dates.h).

#include <chrono>
#include <string>
#include <vector>

#include "data/hebrew_dates.h"
#include "hebcal/calendar.h"
#include "tz/tz.h"

namespace kavlon::data {

struct RoshChodeshDays {
  HebrewYearMonth next;                  // the month being announced
  std::vector<hebcal::HebrewDate> days;  // the 30th of h's month when it has one, then the 1st of next
  int days_ahead = 0;                    // civil days from today to the first of them
};

// None before the first year with a year record or when the next month's 1st cannot be formed.
std::optional<RoshChodeshDays> compute_rosh_chodesh_days(const hebcal::HebrewDate& h, std::chrono::sys_days today);

// From 7 days before the first day of Rosh Chodesh through that day, except in Elul (Rosh
// Hashana is announced as a festival): "ר\"ח {month} ביום {weekday}" or, for two days,
// "ר\"ח {month} ביום {weekday} וביום {weekday}".
std::string compute_rosh_chodesh_line(const hebcal::HebrewDate& h, std::chrono::sys_days today);

// On a Saturday 1 to 7 days before Rosh Chodesh, never in Elul: "מברכין החודש {month}".
std::string compute_mevarchim_line(const hebcal::HebrewDate& h, std::chrono::sys_days today);

// From 7 days before the first day of Rosh Chodesh through that day, Tishrei included:
// "מולד חודש {month} {ליל|יום} {weekday} {hh}:{mm} {parts}-חל׳", the molad's instant shown
// on the wall clock of `zone`, the board's zone (the configured one, else the system's).
std::string compute_molad_text(const hebcal::HebrewDate& h, std::chrono::sys_days today, tz::ZoneRef zone);

// The molad text from its parts: the local date-time decides weekday, time and "ליל" (18:00 to
// 05:59) or "יום"; seconds are dropped, never rounded into the minute.
std::string format_molad_text(std::string_view month_name, std::chrono::local_time<std::chrono::milliseconds> molad_local,
                              int parts);

}  // namespace kavlon::data
