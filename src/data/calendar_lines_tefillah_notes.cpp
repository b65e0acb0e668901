/*
 * Composes the prayer notes for one day from three separate yes/no rules: the wind-and-rain
 * phrase, the rain request and the omission of Tachanun. The first reads only the Hebrew date; the
 * diaspora rain request also compares civil dates, and the Tachanun rule also looks the day up in
 * the year record.
 */
#include "data/calendar_lines_tefillah_notes.h"

namespace kavlon::data {

using namespace std::chrono;
using hebcal::HebrewDate;
using hebcal::Month;
using hebcal::SpecialDay;

namespace {

bool is_winter_month(Month m) {
  switch (m) {
    case Month::Cheshvan:
    case Month::Kislev:
    case Month::Tevet:
    case Month::Shevat:
    case Month::Adar:
    case Month::AdarI:
    case Month::AdarII: return true;
    default: return false;
  }
}

bool is_fast(SpecialDay day) {
  switch (day) {
    case SpecialDay::TzomGedalia:
    case SpecialDay::AsaraBTevet:
    case SpecialDay::TaanitEsther:
    case SpecialDay::Tzom17Tammuz:
    case SpecialDay::TishaBAv: return true;
    default: return false;
  }
}

bool says_mashiv_haruach(const HebrewDate& h) {
  // The season runs from 22 Tishrei through 14 Nissan. Its two end months are split by day here,
  // since is_winter_month covers only whole months.
  return is_winter_month(h.month) || (h.month == Month::Nissan && h.day <= 14) ||
         (h.month == Month::Tishrei && h.day >= 22);
}

bool says_tal_umatar(sys_days today, const HebrewDate& h, hebcal::Location location) {
  switch (h.month) {
    case Month::Iyar:
    case Month::Sivan:
    case Month::Tammuz:
    case Month::Av:
    case Month::Elul: return false;
    case Month::Nissan:
      if (h.day >= 15) return false;
      break;
    default: break;
  }
  if (location == hebcal::Location::Israel) {
    if (h.month == Month::Tishrei) return false;
    if (h.month == Month::Cheshvan) return h.day >= 7;
    return true;
  }
  // Both dates lie in the same Hebrew year, so one comparison covers autumn and winter; the days
  // from 15 Nissan through Elul have already returned false.
  return today >= diaspora_rain_request_start(h.year);
}

bool omits_tachanun(sys_days today, const HebrewDate& h, hebcal::Location location) {
  if (h.month == Month::Nissan || weekday(today) == Saturday) return true;
  if ((h.month == Month::Elul && h.day == 29) || (h.month == Month::Tishrei && h.day == 9)) return true;
  // The tests above need no year record and hold for such years too; without a usable record the
  // day counts as having Tachanun.
  if (h.year < hebcal::kFirstRecordYear) return false;
  const auto record = hebcal::year_calendar(h.year, location);
  if (!record.ok()) return false;
  if (!hebcal::festivals_on(**record, h).empty()) return true;
  for (const auto& entry : hebcal::special_days_on(**record, h)) {
    if (!is_fast(entry.day)) return true;
  }
  return false;
}

}  // namespace

sys_days diaspora_rain_request_start(std::uint64_t hebrew_year) {
  const year y = year_month_day(hebcal::rosh_hashana(hebrew_year)).year();
  // Year 5784 began in September 2023 and 2024 is a leap year, giving 6 December 2023. Year 5787
  // begins in 2026, where 5 December is a Saturday, so the start moves to the 6th.
  sys_days start = y / December / ((y + years(1)).is_leap() ? 6 : 5);
  if (weekday(start) == Saturday) start += days(1);
  return start;
}

std::string compute_tefillah_notes(sys_days today, const HebrewDate& h, hebcal::Location location) {
  std::string notes = says_mashiv_haruach(h) ? "משיב הרוח" : "מוריד הטל";
  notes += " • ";
  notes += says_tal_umatar(today, h, location) ? "ותן טל ומטר" : "ותן ברכה";
  if (omits_tachanun(today, h, location)) notes += " • א\"א תחנון";
  return notes;
}

}  // namespace kavlon::data
