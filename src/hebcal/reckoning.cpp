#include "hebcal/reckoning.h"

#include <algorithm>

namespace kavlon::hebcal::detail {

namespace {

// The molad of Tishrei of year 1 (BaHaRaD: day 2, 5 hours, 204 parts, with the day opening
// at 18:00) was at 23:11:20 on the civil Sunday before 1 Tishrei 1. Counting from midnight
// opening the Saturday before keeps every molad_parts value positive.
constexpr std::int64_t kDayZero = -2092592;
constexpr std::int64_t kFirstMoladParts = 18 * kPartsPerHour + 1 * kPartsPerDay + 5 * kPartsPerHour + 204;

// A Hebrew day opens at 18:00 of the civil day before.
constexpr std::int64_t kEveningShift = 6 * kPartsPerHour;

constexpr int kSunday = 0, kMonday = 1, kTuesday = 2, kWednesday = 3, kFriday = 5;

}  // namespace

std::int64_t clamp_year(std::uint64_t year) {
  return static_cast<std::int64_t>(std::clamp(year, kMinYear, kMaxYear));
}

bool leap(std::int64_t year) { return floor_mod(7 * year + 1, 19) < 7; }

std::int64_t months_before_year(std::int64_t year) { return floor_div(235 * year - 234, 19); }

std::int64_t molad_parts(std::int64_t lunation) { return kFirstMoladParts + lunation * kLunationParts; }

std::int64_t molad_day_zero() { return kDayZero; }

std::int64_t new_year_day(std::int64_t year) {
  const std::int64_t parts = molad_parts(months_before_year(year)) + kEveningShift;
  std::int64_t day = kDayZero + floor_div(parts, kPartsPerDay);
  const std::int64_t into_day = floor_mod(parts, kPartsPerDay);  // parts since 18:00 the evening before

  if (into_day >= 18 * kPartsPerHour) {
    ++day;  // molad zaken: at or after noon
  } else if (!leap(year) && weekday_of(day) == kTuesday && into_day >= 9 * kPartsPerHour + 204) {
    day += 2;  // GaTaRaD: a 12-month year would run to 356 days; Wednesday is barred, so Thursday
  } else if (leap(year - 1) && weekday_of(day) == kMonday && into_day >= 15 * kPartsPerHour + 589) {
    ++day;  // BeTUTaKPaT: the leap year before would shrink to 382 days
  }
  const int wd = weekday_of(day);
  if (wd == kSunday || wd == kWednesday || wd == kFriday) ++day;  // lo ADU Rosh
  return day;
}

YearShape year_shape(std::int64_t year) {
  YearShape shape;
  shape.year = year;
  shape.first_day = new_year_day(year);
  shape.length = static_cast<int>(new_year_day(year + 1) - shape.first_day);
  shape.leap = leap(year);
  return shape;
}

int month_position(bool leap_year, Month month) {
  const int m = static_cast<int>(month);
  switch (month) {
    case Month::Adar:
      return leap_year ? -1 : 5;
    case Month::AdarI:
      return leap_year ? 5 : -1;
    case Month::AdarII:
      return leap_year ? 6 : -1;
    default:
      break;
  }
  if (m < static_cast<int>(Month::Adar)) return m;
  return m - static_cast<int>(Month::Nissan) + (leap_year ? 7 : 6);
}

int month_length(const YearShape& shape, Month month) {
  if (month_position(shape.leap, month) < 0) return 0;
  switch (month) {
    case Month::Cheshvan:
      return shape.length % 10 == 5 ? 30 : 29;  // a full year (355 or 385 days)
    case Month::Kislev:
      return shape.length % 10 == 3 ? 29 : 30;  // a short year (353 or 383 days)
    case Month::Tishrei:
    case Month::Shevat:
    case Month::AdarI:
    case Month::Nissan:
    case Month::Sivan:
    case Month::Av:
      return 30;
    default:
      return 29;
  }
}

namespace {
constexpr Month kCommonMonths[] = {Month::Tishrei, Month::Cheshvan, Month::Kislev, Month::Tevet,
                                   Month::Shevat,  Month::Adar,     Month::Nissan, Month::Iyar,
                                   Month::Sivan,   Month::Tammuz,   Month::Av,     Month::Elul};
constexpr Month kLeapMonths[] = {Month::Tishrei, Month::Cheshvan, Month::Kislev, Month::Tevet, Month::Shevat,
                                 Month::AdarI,   Month::AdarII,   Month::Nissan, Month::Iyar,  Month::Sivan,
                                 Month::Tammuz,  Month::Av,       Month::Elul};
}  // namespace

const Month* months_of(bool leap_year, int& count) {
  count = leap_year ? 13 : 12;
  return leap_year ? kLeapMonths : kCommonMonths;
}

int days_before_month(const YearShape& shape, Month month) {
  int count = 0;
  const Month* months = months_of(shape.leap, count);
  int days = 0;
  for (int i = 0; i < count && months[i] != month; ++i) days += month_length(shape, months[i]);
  return days;
}

HebrewDate date_in_year(const YearShape& shape, std::int64_t day) {
  int into_year = static_cast<int>(day - shape.first_day);
  int count = 0;
  const Month* months = months_of(shape.leap, count);
  for (int i = 0; i < count; ++i) {
    const int length = month_length(shape, months[i]);
    if (into_year < length) {
      return HebrewDate{static_cast<std::uint64_t>(shape.year), months[i], static_cast<std::uint8_t>(into_year + 1)};
    }
    into_year -= length;
  }
  return HebrewDate{static_cast<std::uint64_t>(shape.year), Month::Elul, 29};  // past the year: our mistake
}


}  // namespace kavlon::hebcal::detail
