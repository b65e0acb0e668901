/*
 * Measures the cost of drawing a board with long texts and optional panels. Data, fonts and style
 * are set up once, then each pass draws a frame with the same data and a running UiState.
 */
#include <benchmark/benchmark.h>

#include "gui/headless.h"
#include "sample_board.h"
#include "ui/board.h"
#include "ui/fonts.h"

namespace kavlon::ui {
namespace {

// One full board frame at 1920x1080, headless: ImGui's frame, our layout and painting, and
// ImGui's draw-data build. No GPU work.
void BM_BoardFrame1080p(benchmark::State& st) {
  gui::Headless h({1920, 1080}, /*record=*/false);
  install_fonts(h.context(), config::FontConfig{});
  install_style(h.context(), config::ThemePreset::heritage);
  data::DisplayData d = testing::sample_board();
  d.show_daily_thought_panel = true;
  d.daily_thought = std::string(40, ' ') + "מחשבה יומית ארוכה שגוללת את עצמה לאט, שורה אחר שורה, כדי שכולם יוכלו לקרוא. ";
  // Each pass doubles the text, leading blanks included, so three passes make eight copies.
  for (int i = 0; i < 3; ++i) d.daily_thought += d.daily_thought;
  d.show_laws_and_customs_panel = true;
  d.laws_and_customs = "Laws and customs of the day, justified across the card and scrolling slowly when long. ";
  for (int i = 0; i < 3; ++i) d.laws_and_customs += d.laws_and_customs;
  d.sof_zman_shema_countdown = std::chrono::seconds(245);
  UiState state;
  config::BrandingConfig branding;
  config::PaymentsConfig payments;
  config::AlertsConfig alerts;
  config::ExperimentalConfig experimental;
  RenderSettings settings{branding, payments, alerts, experimental};
  settings.day_offset = 1;
  h.frame([](gui::Context&) {});  // build the atlas outside the timing
  for (auto _ : st) {
    // state lives on between passes and time advances by 1/60 second, so successive frames
    // continue one another instead of repeating the first.
    h.frame([&](gui::Context& ctx) { draw_board(ctx, d, state, BoardTextures{}, settings, 1.0f / 60.0f); });
    // Using the vertex count keeps the compiler from discarding the result.
    benchmark::DoNotOptimize(h.draw_stats().vertices);
  }
  st.counters["vertices"] = static_cast<double>(h.draw_stats().vertices);
}
BENCHMARK(BM_BoardFrame1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavlon::ui
