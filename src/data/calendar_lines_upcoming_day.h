#pragma once
// The upcoming-day line: the next festival or special day with its Hebrew date, shown in the
// Rosh Chodesh line's place when no Rosh Chodesh is near.

#include <chrono>
#include <string>

#include "hebcal/year_calendar.h"

namespace kavlon::data {

// The first day from tomorrow through 400 days ahead that has a festival or a named special
// day: "{name} - {day} {month}", e.g. "חנוכה - כ״ה כסלו". A festival outranks a special day
// on the same date; days of Rosh Chodesh are passed over. Rosh Hashana more than 7 days ahead
// ends the search with "", so the line stays empty from after Tisha B'Av until the week before
// Rosh Hashana.
std::string compute_upcoming_day_line(std::chrono::sys_days today, hebcal::Location location);

}  // namespace kavlon::data
