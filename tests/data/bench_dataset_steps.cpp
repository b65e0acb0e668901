// The dataset steps of the per-second build (override file, Hayom Yom dataset, raw day page,
// their texts, the status line and the ticker) in the steady state: one call per second of
// effective time, so the files are looked at every fifth call and never re-read.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/config_provider.h"
#include "data/dataset_files.h"
#include "data/hayomyom_dataset.h"
#include "data/history_day_raw.h"
#include "data/history_extract.h"
#include "data/override_files.h"
#include "data/status_line.h"

namespace {

using namespace std::chrono;
using namespace kavlon::data;

void BM_DatasetStepsPerSecond(benchmark::State& state) {
  const std::filesystem::path datasets = std::string(KAVLON_TEST_DATA) + "/datasets";
  const year_month_day today = year{2026} / March / 1;
  DailyFileCache<DayOverrides> overrides(kDayOverridesKind);
  DailyFileCache<HayomYomDataset> hayom_yom(kHayomYomDatasetKind);
  DayRawCache day_raw;
  LogOnce history_once;
  UtcInstant now = UtcInstant(sys_days(today)) + hours(15);
  for (auto _ : state) {
    overrides.maybe_reload(now, today, true, "days", datasets);
    hayom_yom.maybe_reload(now, today, true, "hayomyom", datasets);
    day_raw.maybe_reload(today, true, "day_raw", datasets);
    const DayOverrides* ov = overrides.current();
    auto texts = compute_hayom_yom_texts(ov, hayom_yom.current(), "", "", true);
    auto status = compute_status_line("מוריד הטל", ov && ov->bottom_status_he ? *ov->bottom_status_he : "", "");
    auto history = compute_plain_jewish_history(ov && ov->jewish_history_he ? *ov->jewish_history_he : "",
                                                &history_once);
    auto ticker = compute_ticker(ov && ov->ticker_text ? *ov->ticker_text : "ticker", std::nullopt, today);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(history);
    benchmark::DoNotOptimize(ticker);
    benchmark::DoNotOptimize(day_raw.html());
    now += seconds(1);
  }
  if (!overrides.current() || !hayom_yom.current() || day_raw.html().empty()) state.SkipWithError("fixtures not found");
}
BENCHMARK(BM_DatasetStepsPerSecond);

}  // namespace

// The whole per-second build with every dataset switched on and the fixture files present.

namespace {

void BM_ConfigProviderGetWithDatasets(benchmark::State& state) {
  const std::filesystem::path datasets = std::string(KAVLON_TEST_DATA) + "/datasets";
  kavlon::config::AppConfig c;
  c.overrides.enabled = true;
  c.overrides.dir = "days";
  c.datasets.hayom_yom_enabled = true;
  c.datasets.hayom_yom_dir = "hayomyom";
  c.datasets.day_raw_enabled = true;
  c.datasets.day_raw_dir = "day_raw";
  c.timezone = "America/New_York";
  ConfigProvider provider(c, datasets / "config.toml");
  UtcInstant now = UtcInstant(sys_days(year{2026} / March / 1)) + hours(17);
  for (auto _ : state) {
    benchmark::DoNotOptimize(provider.get(now, "ticker"));
    now += seconds(1);
  }
}
BENCHMARK(BM_ConfigProviderGetWithDatasets);

}  // namespace
