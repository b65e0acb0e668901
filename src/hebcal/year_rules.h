#pragma once
// Internal to hebcal: the rules that fill a year record, one file each.

#include <cstdint>
#include <vector>

#include "hebcal/reckoning.h"
#include "hebcal/year_calendar.h"

namespace kavlon::hebcal::detail {

// Day number of a day of a month the year has.
inline std::int64_t day_of(const YearShape& shape, Month month, int day) {
  return shape.first_day + days_before_month(shape, month) + day - 1;
}

std::vector<FestivalEntry> compute_festivals(const YearShape& shape, Location location);
std::vector<SpecialDayEntry> compute_special_days(const YearShape& shape);
std::vector<SpecialShabbatEntry> compute_special_shabbatot(const YearShape& shape);
// `festivals` is the year's list for the location, which acts through them alone: a Shabbat
// on one of them has no portion.
std::vector<PortionEntry> compute_portions(const YearShape& shape, const std::vector<FestivalEntry>& festivals);

}  // namespace kavlon::hebcal::detail
