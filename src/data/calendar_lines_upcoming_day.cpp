#include "data/calendar_lines_upcoming_day.h"

#include <algorithm>
#include <optional>

#include "data/hebrew_dates.h"
#include "data/hebrew_names.h"
#include "data/hebrew_numerals.h"

namespace kavlon::data {

using namespace std::chrono;
using hebcal::Festival;
using hebcal::HebrewDate;

namespace {

constexpr int kSearchDays = 400;

std::string format_line(std::string_view name, const HebrewDate& date) {
  std::string line(name);
  line += " - ";
  line += hebrew_number(date.day);
  line += ' ';
  line += hebrew_month_name_in_year(date.month, hebcal::months_in_year(date.year));
  return line;
}


}  // namespace

// Walks the year records' dated lists instead of converting each of the next 400 civil days:
// every Hebrew date after today's belongs to exactly one later civil day, so visiting the
// listed dates in order finds the same first day for a fraction of the work.
std::string compute_upcoming_day_line(sys_days today, hebcal::Location location) {
  const auto h = hebrew_date_for_local_date(today);
  const auto last = hebrew_date_for_local_date(today + days(kSearchDays));
  if (!h.ok() || !last.ok()) return {};

  for (std::uint64_t year = h->year; year <= last->year; ++year) {
    if (year < hebcal::kFirstRecordYear) continue;
    const auto record = hebcal::year_calendar(year, location);
    if (!record.ok()) continue;
    const auto& festivals = (*record)->festivals;
    const auto& specials = (*record)->special_days;
    auto f = std::upper_bound(festivals.begin(), festivals.end(), *h,
                              [](const HebrewDate& d, const auto& e) { return d < e.date; });
    auto s = std::upper_bound(specials.begin(), specials.end(), *h,
                              [](const HebrewDate& d, const auto& e) { return d < e.date; });
    while (f != festivals.end() || s != specials.end()) {
      HebrewDate date;
      if (f == festivals.end()) date = s->date;
      else if (s == specials.end()) date = f->date;
      else date = std::min(f->date, s->date);
      if (*last < date) return {};

      // Festivals first; among them the first listed decides.
      if (f != festivals.end() && f->date == date) {
        if (f->festival == Festival::RoshHashana1 || f->festival == Festival::RoshHashana2) {
          const auto civil = local_noon_civil_date_for_hebrew_date(date);
          if (!civil.ok() || *civil - today > days(7)) return {};
        }
        return format_line(hebrew_festival_name(f->festival), date);
      }
      for (; s != specials.end() && s->date == date; ++s) {
        if (const auto name = hebrew_special_day_name(s->day)) return format_line(*name, date);
      }
    }
  }
  return {};
}

}  // namespace kavlon::data
