// The System Status window judges the zone against the place every frame it is open, and the
// Owner Center after each edit: the place's zones from the table, then their offsets.

#include <benchmark/benchmark.h>

#include <chrono>

#include "config/validation.h"
#include "tz/zone_table.h"

namespace {

using namespace std::chrono;
namespace config = kavlon::config;
namespace tz = kavlon::tz;

const sys_seconds kNow = sys_days(year{2026} / 12 / 17);

// Jerusalem on a computer set to UTC: the misfit, with its message.
void BM_ZoneWarningComputersZoneMisfits(benchmark::State& state) {
  config::AppConfig c;
  c.location.latitude = 31.7683;
  c.location.longitude = 35.2137;
  const auto& table = tz::shared_zone_table();
  for (auto _ : state) {
    benchmark::DoNotOptimize(config::compute_validation_warnings(c, kNow, tz::ZoneRef::utc(), table));
  }
}
BENCHMARK(BM_ZoneWarningComputersZoneMisfits);

// New York with its own zone: no warning.
void BM_ZoneWarningZoneFits(benchmark::State& state) {
  config::AppConfig c;
  c.timezone = "America/New_York";
  const auto& table = tz::shared_zone_table();
  for (auto _ : state) {
    benchmark::DoNotOptimize(config::compute_validation_warnings(c, kNow, tz::ZoneRef::utc(), table));
  }
}
BENCHMARK(BM_ZoneWarningZoneFits);

}  // namespace
