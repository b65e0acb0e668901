// ConfigProvider::get runs once per second on a small ARM board; it must stay far below a frame.
#include <benchmark/benchmark.h>

#include "data/config_provider.h"

namespace {

using namespace std::chrono;
using kavlon::data::ConfigProvider;
using kavlon::data::UtcInstant;

kavlon::config::AppConfig default_without_datasets() {
  kavlon::config::AppConfig c;
  c.overrides.enabled = false;
  c.datasets.hayom_yom_enabled = false;
  c.datasets.day_raw_enabled = false;
  return c;
}

void BM_ConfigProviderGet(benchmark::State& state) {
  ConfigProvider provider(default_without_datasets(), std::nullopt);
  UtcInstant now = UtcInstant(sys_days(2026y / March / 6)) + 15h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(provider.get(now, "ticker"));
    now += 1s;  // a new second each call, as the frame loop asks
  }
}
BENCHMARK(BM_ConfigProviderGet);

void BM_ConfigProviderGetNamedZone(benchmark::State& state) {
  auto c = default_without_datasets();
  c.timezone = "America/New_York";
  ConfigProvider provider(c, std::nullopt);
  UtcInstant now = UtcInstant(sys_days(2026y / March / 6)) + 15h;
  for (auto _ : state) {
    benchmark::DoNotOptimize(provider.get(now, "ticker"));
    now += 1s;
  }
}
BENCHMARK(BM_ConfigProviderGetNamedZone);

}  // namespace
