#pragma once
// ConfigProvider: the live DataProvider. Built from a copy of the configuration (and the
// configuration file's path), it builds the whole DisplayData once per second of effective
// time, in a fixed order of steps; each step is one member function below so that later
// features fill their own step without touching get().
//
// Frame-loop thread only. Keeps between calls only what its members hold (the configuration,
// the configuration folder, and the caches the file and weather steps add); everything
// else is recomputed each call.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "config/app_config.h"
#include "data/dataset_files.h"
#include "data/dataset_log_once.h"
#include "data/display_data.h"
#include "data/hayomyom_dataset.h"
#include "data/history_day_raw.h"
#include "data/override_files.h"
#include "data/weather_ticker.h"
#include "data/zmanim.h"
#include "tz/tz.h"

namespace kavlon::data {

struct DayOverrides;
struct HayomYomDataset;

class ConfigProvider final : public DataProvider {
 public:
  // Logs every validation message as the warning "configuration validation: {message}" and
  // builds the provider whatever they say. `config_path` is the configuration file or none.
  // Never fails.
  ConfigProvider(config::AppConfig config, std::optional<std::filesystem::path> config_path);
  static std::unique_ptr<ConfigProvider> create(config::AppConfig config,
                                                std::optional<std::filesystem::path> config_path);

  DisplayData get(UtcInstant now_utc, std::string ticker) override;
  // A ConfigProvider successor over the same folder whose configuration asks the same of the
  // weather (same_weather_inputs) takes the weather ticker over as it stands: last text, fetch
  // under way and time of the last fetch, so an edit elsewhere starts no new fetch. Otherwise
  // the ticker is retired into `heir`.
  void retire(DataProvider* successor, JobOwner& heir) override;

  const config::AppConfig& config() const { return config_; }
  // The configuration file's folder; none without a path or parent (empty = working directory).
  const std::optional<std::filesystem::path>& config_dir() const { return config_dir_; }
  // The last good weather ticker text; at creation, the trimmed ".weather-cache.txt" of the
  // configuration folder when it is readable and not blank.
  const std::optional<std::string>& weather_text() const { return weather_text_; }
  // The weather step's state; null once passed on to a successor (retire).
  const WeatherTicker* weather() const { return weather_.get(); }

 private:
  // Values shared by the steps of one get() call; nothing here outlives it.
  struct Build {
    UtcInstant now_utc;
    tz::ZoneRef zone;                      // tz::configured_or_local_zone, once for this call
    std::string ticker;                    // the text before the notices
    std::chrono::local_time<std::chrono::nanoseconds> local_now;
    std::chrono::year_month_day today;
    std::chrono::weekday weekday;
    LocalTimeOfDay time_of_day{};
    Result<SunDay> sun = make_error("not computed");
    bool non_leap_adar = false;            // set by the Hebrew date step
    std::string tefillah_notes;            // set by the tefillah notes step
    std::string molad_text;                // set by the molad step
    DisplayData out;

    const SunDay* sun_day() const { return sun.ok() ? &*sun : nullptr; }
  };

  // The steps of get(), in call order.
  void run_steps(Build& b);
  void maybe_weather_ticker(Build& b);            // 1  weather text replaces the ticker
  void step_local_now(Build& b) const;            // 2
  void step_clock(Build& b) const;                // 3
  void step_sun(Build& b) const;                  // 4
  void step_countdown(Build& b) const;            // 5
  void step_civil_date(Build& b) const;           // 6
  void step_shabbat_lines(Build& b) const;        // 7
  void step_zmanim(Build& b) const;               // 8
  void step_services(Build& b) const;             // 9
  void step_classes(Build& b) const;              // 10
  void step_hebrew_date(Build& b) const;          // 11 Hebrew calendar
  void step_mevarchim(Build& b) const;            // 12 Hebrew calendar
  void maybe_reload_day_overrides(Build& b);      // 13 per-day override file
  void maybe_reload_hayom_yom_dataset(Build& b);  // 14 Hayom Yom dataset
  void maybe_reload_day_raw(Build& b);            // 15 raw day page
  void step_holidays_parsha_rosh_chodesh(Build& b) const;  // 16 Hebrew calendar
  void step_pirkei_avot(Build& b) const;          // 17 Hebrew calendar
  void step_tefillah_notes_and_molad(Build& b) const;      // 18 Hebrew calendar
  void step_status_line(Build& b) const;          // 19
  void step_hayom_yom(Build& b) const;            // 20
  void step_tehillim(Build& b) const;             // 21 override text, else the day's chapters
  void step_study_and_history(Build& b);          // 22
  void step_remaining_texts(Build& b) const;      // 23
  void step_ticker(Build& b) const;               // 24

  // The per-day override file and Hayom Yom dataset loaded for today, or nullptr (the file
  // steps keep them; until they exist there is never one).
  const DayOverrides* day_overrides() const;
  const HayomYomDataset* hayom_yom_dataset() const;

  config::AppConfig config_;
  std::optional<std::filesystem::path> config_dir_;
  std::optional<std::string> weather_text_;
  LogOnce history_warning_;  // the refused Jewish-history text is reported once, not each second
  DailyFileCache<DayOverrides> day_overrides_{kDayOverridesKind};
  DailyFileCache<HayomYomDataset> hayom_yom_dataset_{kHayomYomDatasetKind};
  DayRawCache day_raw_;
  // Made at the end of the constructor, from the cache text; may move to a successor (retire).
  std::unique_ptr<WeatherTicker> weather_;
  LogOnce step_failure_;
};

}  // namespace kavlon::data
