// The Hebrew calendar steps of ConfigProvider::get: the date line, Rosh Chodesh, Mevarchim and
// molad, parsha and festivals, Pirkei Avot, the tefillah notes and the day's Tehillim.
//
// Each step converts today's civil date afresh instead of sharing one Hebrew date through the
// build: a conversion costs little, and the steps stay independent of their order. A date the
// calendar cannot convert (thousands of years away) leaves the step's fields empty.

#include "data/calendar_lines_parsha.h"
#include "data/calendar_lines_pirkei_avot.h"
#include "data/calendar_lines_rosh_chodesh.h"
#include "data/calendar_lines_tefillah_notes.h"
#include "data/calendar_lines_tehillim.h"
#include "data/calendar_lines_upcoming_day.h"
#include "data/config_provider.h"
#include "data/hebrew_dates.h"
#include "data/override_files.h"

namespace kavlon::data {

using std::chrono::sys_days;

namespace {

hebcal::Location location_of(const config::AppConfig& config) {
  return config.location.israel ? hebcal::Location::Israel : hebcal::Location::Diaspora;
}

}  // namespace

void ConfigProvider::step_hebrew_date(Build& b) const {
  const auto h = hebrew_date_for_local_date(sys_days(b.today));
  if (!h.ok()) return;
  b.out.hebrew_date = compute_hebrew_date_line(*h);
  b.non_leap_adar = is_non_leap_adar(*h);
}

void ConfigProvider::step_mevarchim(Build& b) const {
  const auto h = hebrew_date_for_local_date(sys_days(b.today));
  if (h.ok()) b.out.mevarchim_line = compute_mevarchim_line(*h, sys_days(b.today));
}

void ConfigProvider::step_holidays_parsha_rosh_chodesh(Build& b) const {
  const sys_days today(b.today);
  const auto location = location_of(config_);
  b.out.parsha = compute_parsha_line(today, location);
  const auto h = hebrew_date_for_local_date(today);
  if (!h.ok()) return;
  b.out.holiday = compute_tree_new_year_line(*h);
  b.out.rosh_chodesh_line = compute_rosh_chodesh_line(*h, today);
  if (b.out.rosh_chodesh_line.empty()) b.out.rosh_chodesh_line = compute_upcoming_day_line(today, location);
}

void ConfigProvider::step_pirkei_avot(Build& b) const {
  b.out.pirkei_avot_line = compute_pirkei_avot_line(sys_days(b.today), location_of(config_), config_.ui.language);
}

void ConfigProvider::step_tefillah_notes_and_molad(Build& b) const {
  const sys_days today(b.today);
  const auto h = hebrew_date_for_local_date(today);
  if (!h.ok()) return;
  b.tefillah_notes = compute_tefillah_notes(today, *h, location_of(config_));
  b.molad_text = compute_molad_text(*h, today, b.zone);
}

void ConfigProvider::step_tehillim(Build& b) const {
  // content.tehillim_he is deliberately never used: the day's chapters are computed.
  const DayOverrides* ov = day_overrides();
  if (ov && ov->tehillim_he) {
    b.out.tehillim = *ov->tehillim_he;
    return;
  }
  const auto h = hebrew_date_for_local_date(sys_days(b.today));
  if (h.ok()) b.out.tehillim = compute_tehillim_of_day(*h);
}

}  // namespace kavlon::data
