// The Hebrew calendar lines of one board day, over every day of a year so that the costly
// seasons (long upcoming-day searches, the Pirkei Avot summer) are all in the figure.
#include <benchmark/benchmark.h>

#include "data/calendar_lines_parsha.h"
#include "data/calendar_lines_pirkei_avot.h"
#include "data/calendar_lines_rosh_chodesh.h"
#include "data/calendar_lines_tefillah_notes.h"
#include "data/calendar_lines_tehillim.h"
#include "data/calendar_lines_upcoming_day.h"
#include "data/config_provider.h"
#include "data/hebrew_dates.h"

namespace {

using namespace std::chrono;
using namespace kavlon::data;

void BM_CalendarLinesOfADay(benchmark::State& state) {
  const auto location = state.range(0) ? kavlon::hebcal::Location::Israel : kavlon::hebcal::Location::Diaspora;
  // Used for the molad text. Without the named zone on the system, the benchmark still runs, on
  // UTC.
  const auto zone = kavlon::tz::find_zone("America/New_York").value_or(kavlon::tz::ZoneRef::utc());
  sys_days today = sys_days(2026y / January / 1);
  for (auto _ : state) {
    const auto h = *hebrew_date_for_local_date(today);
    benchmark::DoNotOptimize(compute_hebrew_date_line(h));
    benchmark::DoNotOptimize(compute_mevarchim_line(h, today));
    benchmark::DoNotOptimize(compute_parsha_line(today, location));
    benchmark::DoNotOptimize(compute_tree_new_year_line(h));
    auto line = compute_rosh_chodesh_line(h, today);
    // The search for an upcoming day runs only when there is no Rosh Chodesh line, so its cost
    // falls on some days and not on others.
    if (line.empty()) line = compute_upcoming_day_line(today, location);
    benchmark::DoNotOptimize(line);
    benchmark::DoNotOptimize(compute_pirkei_avot_line(today, location, kavlon::config::DisplayLanguage::hebrew));
    benchmark::DoNotOptimize(compute_tefillah_notes(today, h, location));
    benchmark::DoNotOptimize(compute_molad_text(h, today, zone));
    benchmark::DoNotOptimize(compute_tehillim_of_day(h));
    today += days(1);
    // Wraps after 365 days, so a long run repeats the same year and the figure is an average over
    // its days.
    if (today > sys_days(2026y / December / 31)) today = sys_days(2026y / January / 1);
  }
}
// Argument 0 measures the Diaspora and 1 measures Israel.
BENCHMARK(BM_CalendarLinesOfADay)->Arg(0)->Arg(1);

// The whole per-second build in a named zone, one day per call across a year.
void BM_ConfigProviderGetAcrossAYear(benchmark::State& state) {
  // Overrides and both datasets are switched off below, which keeps their file work out of the
  // figure.
  kavlon::config::AppConfig c;
  c.timezone = "America/New_York";
  c.location.israel = state.range(0) != 0;
  c.overrides.enabled = false;
  c.datasets.hayom_yom_enabled = false;
  c.datasets.day_raw_enabled = false;
  ConfigProvider provider(c, std::nullopt);
  // 17:00 UTC is noon or 1 p.m. in New York, so the local date equals the UTC date.
  UtcInstant now = UtcInstant(sys_days(2026y / January / 1)) + 17h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(provider.get(now, "ticker"));
    // The extra second changes the time of day as well as the date on each call. Over 365 steps it
    // adds up to 6 minutes 5 seconds, far too little to reach another local date.
    now += days(1) + 1s;
    if (now > UtcInstant(sys_days(2027y / January / 1))) now = UtcInstant(sys_days(2026y / January / 1)) + 17h;
  }
}
BENCHMARK(BM_ConfigProviderGetAcrossAYear)->Arg(0)->Arg(1);

}  // namespace
