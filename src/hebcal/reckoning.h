#pragma once
// Internal to hebcal: the integer reckoning shared by the calendar, the molad and the year
// tables. Day numbers here are days since 1970-01-01 (sys_days counts) as int64; years are
// signed so that year - 1 and year + 1 need no care.

#include <cstdint>

#include "hebcal/calendar.h"

namespace kavlon::hebcal::detail {

// Parts (chalakim): 1080 to the hour, 18 to the minute.
inline constexpr std::int64_t kPartsPerHour = 1080;
inline constexpr std::int64_t kPartsPerDay = 24 * kPartsPerHour;
// Mean lunation: 29 days 12 hours 793 parts.
inline constexpr std::int64_t kLunationParts = 29 * kPartsPerDay + 12 * kPartsPerHour + 793;

inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
inline std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

// Weekday of a day number, 0 = Sunday ... 6 = Saturday (1970-01-01 was a Thursday).
inline int weekday_of(std::int64_t day) { return static_cast<int>(floor_mod(day + 4, 7)); }

std::int64_t clamp_year(std::uint64_t year);
bool leap(std::int64_t year);
// Months from Tishrei of year 1 to Tishrei of the year.
std::int64_t months_before_year(std::int64_t year);
// Molad of the lunation counted from the molad of Tishrei of year 1, as parts since
// midnight opening civil day `day_zero` in Jerusalem mean time; see molad_day_zero.
std::int64_t molad_parts(std::int64_t lunation);
// The civil day at whose midnight molad_parts counts from.
std::int64_t molad_day_zero();
// Day number of 1 Tishrei of the year.
std::int64_t new_year_day(std::int64_t year);

// What one year's month lengths depend on, computed once.
struct YearShape {
  std::int64_t year = 0;
  std::int64_t first_day = 0;  // 1 Tishrei
  int length = 0;              // days
  bool leap = false;
};
YearShape year_shape(std::int64_t year);

// Position of the month in its year (Tishrei 0), or -1 when the year lacks it.
int month_position(bool leap_year, Month month);
int month_length(const YearShape& shape, Month month);
// Days from 1 Tishrei to the first of the month (the month must exist in the year).
int days_before_month(const YearShape& shape, Month month);
// The months of a year in order; `count` receives 12 or 13.
const Month* months_of(bool leap_year, int& count);

// The Hebrew date of a day number within the year.
HebrewDate date_in_year(const YearShape& shape, std::int64_t day);

}  // namespace kavlon::hebcal::detail
