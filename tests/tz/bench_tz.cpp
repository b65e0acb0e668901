/*
 * Times the time zone library's calls: finding the local zone, checking a name, formatting, and
 * converting both ways. Zones and instants are prepared before each loop, so only the call itself
 * is measured, and DoNotOptimize keeps the compiler from dropping the unused results.
 */
#include <benchmark/benchmark.h>

#include "tz/tz.h"

namespace {

using namespace std::chrono;

// 15:05 in New York, on standard time.
const sys_seconds kInstant = sys_days{2026y / December / 14d} + 20h + 5min;

void BM_LocalZone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kavlon::tz::local_zone());
}
BENCHMARK(BM_LocalZone);

void BM_IsKnownZone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kavlon::tz::is_known_zone("America/New_York"));
}
BENCHMARK(BM_IsKnownZone);

void BM_FormatInZone(benchmark::State& state) {
  const auto zone = *kavlon::tz::find_zone("America/New_York");
  for (auto _ : state) {
    benchmark::DoNotOptimize(kavlon::tz::format_in_zone(zone, kInstant, "%b %-d, %Y, %-I:%M %p %:z"));
  }
}
BENCHMARK(BM_FormatInZone);

void BM_ToUtc(benchmark::State& state) {
  const auto zone = *kavlon::tz::find_zone("America/New_York");
  // Clocks go back at 02:00 that day, so noon is already standard time: 17:00 UTC.
  const local_seconds noon = local_days{2026y / November / 1d} + 12h;
  for (auto _ : state) benchmark::DoNotOptimize(kavlon::tz::to_utc(zone, noon));
}
BENCHMARK(BM_ToUtc);

// Past the zone file's last listed change, where its closing rule applies.
void BM_ToLocalAfter2037(benchmark::State& state) {
  const auto zone = *kavlon::tz::find_zone("America/New_York");
  // Noon in New York if summer time (UTC-4) still applies.
  const sys_seconds instant = sys_days{2040y / July / 4} + 16h;
  for (auto _ : state) benchmark::DoNotOptimize(kavlon::tz::to_local(zone, instant));
}
BENCHMARK(BM_ToLocalAfter2037);

// A zone that TZ gives as a rule.
void BM_ToLocalPosixRule(benchmark::State& state) {
  // Neither path exists, so the zone has to come from the rule text.
  const auto zone = kavlon::tz::resolve_local_zone("EST5EDT,M3.2.0,M11.1.0", "/nonexistent", "/nonexistent");
  for (auto _ : state) benchmark::DoNotOptimize(kavlon::tz::to_local(zone, kInstant));
}
BENCHMARK(BM_ToLocalPosixRule);

}  // namespace
