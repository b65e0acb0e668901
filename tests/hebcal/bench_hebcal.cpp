/*
 * Times the calendar functions one call per iteration, from a whole year's calendar down to a
 * single date conversion. Two benchmarks move their input as they loop and the other three repeat
 * one request; in each, DoNotOptimize keeps the result from being dropped as unused.
 */
#include <benchmark/benchmark.h>

#include "hebcal/calendar.h"
#include "hebcal/molad.h"
#include "hebcal/year_calendar.h"

namespace {

using namespace kavlon::hebcal;
using namespace std::chrono;

void BM_ComputeYearCalendar(benchmark::State& state) {
  std::uint64_t year = 5780;
  for (auto _ : state) {
    auto calendar = compute_year_calendar(year, Location::Diaspora);
    benchmark::DoNotOptimize(calendar);
    // Cycles through 20 years, 5780 to 5799, so the figure averages leap and common years.
    year = year == 5799 ? 5780 : year + 1;
  }
}
BENCHMARK(BM_ComputeYearCalendar);

void BM_CachedYearCalendar(benchmark::State& state) {
  for (auto _ : state) {
    auto calendar = year_calendar(5786, Location::Israel);
    benchmark::DoNotOptimize(calendar);
  }
}
BENCHMARK(BM_CachedYearCalendar);

void BM_HebrewFromCivil(benchmark::State& state) {
  sys_days day = sys_days(year{2026} / January / 1);
  for (auto _ : state) {
    auto date = hebrew_from_civil(day);
    benchmark::DoNotOptimize(date);
    day += days(1);
    // 2030-01-01 is itself converted before the wrap, which makes 1462 different days.
    if (day > sys_days(year{2030} / January / 1)) day = sys_days(year{2026} / January / 1);
  }
}
BENCHMARK(BM_HebrewFromCivil);

void BM_CivilFromHebrew(benchmark::State& state) {
  const HebrewDate date{5786, Month::Kislev, 25};
  for (auto _ : state) {
    auto day = civil_from_hebrew(date);
    benchmark::DoNotOptimize(day);
  }
}
BENCHMARK(BM_CivilFromHebrew);

void BM_Molad(benchmark::State& state) {
  for (auto _ : state) {
    auto molad = compute_molad(5786, Month::Adar);
    benchmark::DoNotOptimize(molad);
  }
}
BENCHMARK(BM_Molad);

}  // namespace
