#pragma once
// The fixed arithmetic Hebrew calendar: leap years, month lengths, Rosh Hashana with its
// postponements, and civil day <-> Hebrew date.
//
// Civil days are std::chrono::sys_days (days since 1970-01-01, proleptic Gregorian), an
// absolute day number; a year_month_day converts to it implicitly. A civil day maps to the
// Hebrew date of its daytime: the evening that begins the next Hebrew day is ignored, so
// no time of day or zone is involved.
//
// Supported range: Hebrew years kMinYear to kMaxYear (civil years -3760 to 6239). Functions
// returning Result fail outside it; the plain queries below clamp an out-of-range year into
// it, which only keeps a caller's mistake harmless. Every function is pure and thread-safe.

#include <chrono>
#include <compare>
#include <cstdint>
#include <string_view>

#include "base/result.h"

namespace kavlon::hebcal {

inline constexpr std::uint64_t kMinYear = 1;
inline constexpr std::uint64_t kMaxYear = 9999;

// The fourteen month identities in calendar order. A 12-month year has Adar; a 13-month
// (leap) year has AdarI and AdarII instead. Within one year this order is chronological,
// so HebrewDate's ordering is chronological too.
enum class Month : std::uint8_t {
  Tishrei,
  Cheshvan,
  Kislev,
  Tevet,
  Shevat,
  Adar,
  AdarI,
  AdarII,
  Nissan,
  Iyar,
  Sivan,
  Tammuz,
  Av,
  Elul,
};
inline constexpr int kMonthCount = 14;

// A plain value; it may name a day that does not exist (make_hebrew_date checks).
struct HebrewDate {
  std::uint64_t year = 0;  // Hebrew era, e.g. 5786
  Month month = Month::Tishrei;
  std::uint8_t day = 0;  // 1 to 30

  friend constexpr auto operator<=>(const HebrewDate&, const HebrewDate&) = default;
};

// English identifier of a month ("Tishrei", "AdarI", ...), for logs and test tables.
std::string_view name(Month month);

bool is_leap_year(std::uint64_t year);
// 12 or 13.
int months_in_year(std::uint64_t year);
// 353, 354, 355, 383, 384 or 385.
int days_in_year(std::uint64_t year);
// Whether the year has the month (Adar only in 12-month years, AdarI/AdarII only in leap years).
bool has_month(std::uint64_t year, Month month);
// 29 or 30; 0 for a month the year does not have.
int days_in_month(std::uint64_t year, Month month);
// The civil day of 1 Tishrei, after the four postponements of the molad of Tishrei.
std::chrono::sys_days rosh_hashana(std::uint64_t year);

// A checked Hebrew date. Fails when the year is outside the supported range, the year does
// not have the month, or the month does not have the day (the 30th of a 29-day month).
Result<HebrewDate> make_hebrew_date(std::uint64_t year, Month month, unsigned day);

// The Hebrew date whose daytime falls on the civil day. Fails outside the supported range
// (the message contains "supported date range").
Result<HebrewDate> hebrew_from_civil(std::chrono::sys_days day);

// The civil day whose daytime carries the Hebrew date. Fails for a date make_hebrew_date
// refuses.
Result<std::chrono::sys_days> civil_from_hebrew(const HebrewDate& date);

}  // namespace kavlon::hebcal
