/*
 * Builds three announcements about the coming Hebrew month: its Rosh Chodesh weekdays, the
 * blessing on the Shabbat before it, and its molad. compute_rosh_chodesh_days finds the days and
 * their distance from today; each announcement calls it afresh, applies its own window to
 * days_ahead and returns an empty string outside it. The molad path then converts the instant to
 * local time for format_molad_text. No state is kept, but h and today must name the same day, or
 * the distance is wrong.
 */
#include "data/calendar_lines_rosh_chodesh.h"

#include <algorithm>
#include <cstdio>

#include "data/hebrew_names.h"
#include "hebcal/molad.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

using namespace std::chrono;
using hebcal::HebrewDate;
using hebcal::Month;

std::optional<RoshChodeshDays> compute_rosh_chodesh_days(const HebrewDate& h, sys_days today) {
  if (h.year < hebcal::kFirstRecordYear) return std::nullopt;
  RoshChodeshDays out;
  out.next = next_hebrew_month(h.year, h.month);
  const auto first_of_next = hebcal::make_hebrew_date(out.next.year, out.next.month, 1);
  if (!first_of_next.ok()) return std::nullopt;
  // Only a 30-day month can form a 30th, so days gets two entries there and one after a 29-day
  // month. The 30th goes in first because days_ahead is measured to days.front(): on the 24th of a
  // 30-day month it is 6.
  if (auto thirtieth = hebcal::make_hebrew_date(h.year, h.month, 30); thirtieth.ok()) out.days.push_back(*thirtieth);
  out.days.push_back(*first_of_next);
  const auto first_civil = local_noon_civil_date_for_hebrew_date(out.days.front());
  if (!first_civil.ok()) return std::nullopt;
  out.days_ahead = static_cast<int>((*first_civil - today).count());
  return out;
}

std::string compute_rosh_chodesh_line(const HebrewDate& h, sys_days today) {
  if (h.month == Month::Elul) return {};
  const auto rc = compute_rosh_chodesh_days(h, today);
  if (!rc || rc->days_ahead < 0 || rc->days_ahead > 7) return {};

  auto names = hebrew_weekday_names(rc->days);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string line = "ר\"ח ";
  // With Elul excluded above, the next month lies in h's own year, so the month count of h.year is
  // the right one for its name.
  line += hebrew_month_name_in_year(rc->next.month, hebcal::months_in_year(h.year));
  line += " ביום ";
  if (names.size() == 1) return line + names[0];
  if (names.size() == 2) return line + names[0] + " וביום " + names[1];
  return {};
}

std::string compute_mevarchim_line(const HebrewDate& h, sys_days today) {
  if (weekday(today) != Saturday || h.month == Month::Elul) return {};
  const auto rc = compute_rosh_chodesh_days(h, today);
  // The lower bound of 1 leaves out a Shabbat that is itself the 30th; the Shabbat 7 days earlier
  // qualifies instead.
  if (!rc || rc->days_ahead < 1 || rc->days_ahead > 7) return {};
  return "מברכין החודש " + std::string(hebrew_month_name_in_year(rc->next.month, hebcal::months_in_year(h.year)));
}

std::string compute_molad_text(const HebrewDate& h, sys_days today, tz::ZoneRef zone) {
  const auto rc = compute_rosh_chodesh_days(h, today);
  if (!rc || rc->days_ahead < 0 || rc->days_ahead > 7) return {};
  if (rc->next.year < hebcal::kFirstRecordYear) return {};
  const auto molad = hebcal::compute_molad(rc->next.year, rc->next.month);
  if (!molad) return {};
  const auto offset = tz::to_local(zone, floor<seconds>(molad->instant_utc)).utc_offset;
  const local_time<milliseconds> local{molad->instant_utc.time_since_epoch() + offset};
  return format_molad_text(hebrew_month_name_in_year(rc->next.month, hebcal::months_in_year(rc->next.year)), local,
                           molad->parts);
}

std::string format_molad_text(std::string_view month_name, local_time<milliseconds> molad_local, int parts) {
  const auto local_day = floor<days>(molad_local);
  const hh_mm_ss<milliseconds> clock{molad_local - local_day};
  const int hour = static_cast<int>(clock.hours().count());
  const int minute = static_cast<int>(clock.minutes().count());
  // 18:07:59 reads as night and prints 18:07; 05:59 is still night, 06:00 is day.
  const bool night = hour >= 18 || hour < 6;

  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hour, minute);
  std::string text = "מולד חודש ";
  text += month_name;
  text += night ? " ליל " : " יום ";
  text += hebrew_weekday_name(weekday(local_day));
  text += ' ';
  text += hhmm;
  text += ' ';
  text += std::to_string(parts);
  text += "-חל׳";
  return text;
}

}  // namespace kavlon::data
