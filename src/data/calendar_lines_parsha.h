#pragma once
// The coming Shabbat's Torah portion with its special reading, and the New Year for trees.
// Each result is "" when there is nothing to show.

#include <chrono>
#include <string>

#include "hebcal/calendar.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

// The Saturday on or after `today` (a Sunday looks 6 days ahead, a Saturday is its own).
std::chrono::sys_days coming_shabbat(std::chrono::sys_days today);

// The coming Shabbat's portion, a space and its special reading, either alone when only one
// exists: "תצוה זכור", "ויקהל פקודי החודש", "בראשית", "שקלים".
std::string compute_parsha_line(std::chrono::sys_days today, hebcal::Location location);

// "ראש השנה לאילנות" on 15 Shevat, else "".
std::string compute_tree_new_year_line(const hebcal::HebrewDate& h);

}  // namespace kavlon::data
