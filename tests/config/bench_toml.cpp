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

// Numbers toml++ cannot hold (unsigned above 2^63, floats of more than 100 characters) stand in
// a configuration as written by hand or by an older writer. About 100 KB of them, one per line
// or all in one array.
static std::string big_numbers_text(bool one_array) {
  const std::string big_int = "18446744073709551615";
  const std::string long_float = "1" + std::string(130, '0') + ".5";
  std::string text = one_array ? "numbers = [" : "";
  for (int i = 0; text.size() < 100 * 1024; ++i) {
    const std::string& value = i % 2 ? long_float : big_int;
    text += one_array ? value + ", " : "n" + std::to_string(i) + " = " + value + "\n";
  }
  return one_array ? text + "]\n" : text;
}

static void BM_FromTomlStrBigNumbers(benchmark::State& state) {
  const std::string text = big_numbers_text(state.range(0) == 1);
  if (!AppConfig::from_toml_str(text)) state.SkipWithError("the text did not read");
  for (auto _ : state) benchmark::DoNotOptimize(AppConfig::from_toml_str(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FromTomlStrBigNumbers)->ArgName("one_array")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
