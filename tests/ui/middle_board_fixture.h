#pragma once
// A board with the sample provider's day, for the row tests and the row benchmark.

#include <chrono>

#include "data/sample_provider.h"
#include "gui/headless.h"
#include "ui/board.h"
#include "ui/fonts.h"

namespace kavlon::ui::testing {

// The sample day at a fixed instant (a Thursday morning, 7:42 UTC), so runs are repeatable.
inline data::DisplayData sample_provider_day() {
  data::SampleProvider p;
  using namespace std::chrono;
  const auto t = sys_days{year{2026} / December / 17} + hours{7} + minutes{42};
  return p.get(time_point_cast<nanoseconds>(t), "Weather: clear, high near 54 \u2022 Sample ticker text");
}

struct RowsBoard {
  config::BrandingConfig branding;
  config::PaymentsConfig payments;
  config::AlertsConfig alerts;
  config::ExperimentalConfig experimental;
  config::ThemePreset theme = config::ThemePreset::heritage;
  config::DisplayLanguage language = config::DisplayLanguage::hebrew;
  std::int32_t day_offset = 0;  // a test day: the test banner shows
  UiState state;
  BoardTextures textures;

  RenderSettings settings() const {
    RenderSettings s{branding, payments, alerts, experimental, 0.5f, day_offset, std::nullopt, theme, language};
    s.theme = theme;
    s.language = language;
    return s;
  }
};

}  // namespace kavlon::ui::testing
