#pragma once
// The chapters of Tehillim said on a day of the Hebrew month, the whole book each month.

#include <string>

#include "hebcal/calendar.h"

namespace kavlon::data {

// "1-9" on the 1st .. "145-150" on the 30th; the 29th of a 29-day month finishes the book with
// "140-150". "" for a day outside 1 to 30.
std::string compute_tehillim_of_day(const hebcal::HebrewDate& h);

}  // namespace kavlon::data
