#include "hebcal/calendar.h"

#include <string>

#include "hebcal/reckoning.h"

namespace kavlon::hebcal {

using namespace detail;

std::string_view name(Month month) {
  static constexpr std::string_view kNames[kMonthCount] = {
      "Tishrei", "Cheshvan", "Kislev", "Tevet", "Shevat", "Adar", "AdarI",
      "AdarII",  "Nissan",   "Iyar",   "Sivan", "Tammuz", "Av",   "Elul"};
  const auto i = static_cast<std::size_t>(month);
  return i < kMonthCount ? kNames[i] : std::string_view("?");
}

bool is_leap_year(std::uint64_t year) { return leap(clamp_year(year)); }

int months_in_year(std::uint64_t year) { return is_leap_year(year) ? 13 : 12; }

int days_in_year(std::uint64_t year) { return year_shape(clamp_year(year)).length; }

bool has_month(std::uint64_t year, Month month) { return month_position(is_leap_year(year), month) >= 0; }

int days_in_month(std::uint64_t year, Month month) { return month_length(year_shape(clamp_year(year)), month); }

std::chrono::sys_days rosh_hashana(std::uint64_t year) {
  return std::chrono::sys_days(std::chrono::days(new_year_day(clamp_year(year))));
}

Result<HebrewDate> make_hebrew_date(std::uint64_t year, Month month, unsigned day) {
  if (year < kMinYear || year > kMaxYear) {
    return make_error("Hebrew year " + std::to_string(year) + " is outside the supported date range");
  }
  const YearShape shape = year_shape(static_cast<std::int64_t>(year));
  const int length = month_length(shape, month);
  if (length == 0) {
    return make_error("Hebrew year " + std::to_string(year) + " has no month " + std::string(name(month)));
  }
  if (day < 1 || day > static_cast<unsigned>(length)) {
    return make_error(std::string(name(month)) + " " + std::to_string(year) + " has no day " + std::to_string(day));
  }
  return HebrewDate{year, month, static_cast<std::uint8_t>(day)};
}

namespace {

// Bounds of the supported range as day numbers, computed once at start-up (no guard on use).
const std::int64_t kFirstDay = new_year_day(static_cast<std::int64_t>(kMinYear));
const std::int64_t kLastDay = new_year_day(static_cast<std::int64_t>(kMaxYear) + 1) - 1;

// The year holding a day number, from the year last asked for on this thread when it fits:
// callers walk day by day, and the year's bounds cost most of a conversion.
YearShape shape_holding(std::int64_t d) {
  thread_local constinit YearShape last{};  // length 0: the first call fills it
  if (d >= last.first_day && d < last.first_day + last.length) return last;

  // Mean year 35975351/98496 days; the estimate is off by at most one year either way.
  const std::int64_t epoch = new_year_day(1);
  std::int64_t year = floor_div((d - epoch) * 98496, 35975351) + 1;
  while (year > 1 && new_year_day(year) > d) --year;
  while (new_year_day(year + 1) <= d) ++year;
  last = year_shape(year);
  return last;
}

}  // namespace

Result<HebrewDate> hebrew_from_civil(std::chrono::sys_days day) {
  const std::int64_t d = day.time_since_epoch().count();
  if (d < kFirstDay || d > kLastDay) return make_error("civil day outside the supported date range");

  return date_in_year(shape_holding(d), d);
}

Result<std::chrono::sys_days> civil_from_hebrew(const HebrewDate& date) {
  auto checked = make_hebrew_date(date.year, date.month, date.day);
  if (!checked) return make_error(checked.error());
  const YearShape shape = year_shape(static_cast<std::int64_t>(date.year));
  const std::int64_t d = shape.first_day + days_before_month(shape, date.month) + date.day - 1;
  return std::chrono::sys_days(std::chrono::days(d));
}

}  // namespace kavlon::hebcal
