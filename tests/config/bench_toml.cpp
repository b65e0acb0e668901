// The Owner Center writes the compact text of its working copy every frame.

#include <benchmark/benchmark.h>

#include "config/app_config.h"

using kavlon::config::AppConfig;

static void BM_ToTomlCompact(benchmark::State& state) {
  const AppConfig c;
  for (auto _ : state) benchmark::DoNotOptimize(c.to_toml());
}
BENCHMARK(BM_ToTomlCompact);

static void BM_ToTomlPretty(benchmark::State& state) {
  const AppConfig c;
  for (auto _ : state) benchmark::DoNotOptimize(c.to_toml_pretty());
}
BENCHMARK(BM_ToTomlPretty);

static void BM_FromTomlStr(benchmark::State& state) {
  const std::string text = AppConfig{}.to_toml_pretty().value();
  for (auto _ : state) benchmark::DoNotOptimize(AppConfig::from_toml_str(text));
}
BENCHMARK(BM_FromTomlStr);
