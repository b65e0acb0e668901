#include <benchmark/benchmark.h>

#include "middle_board_fixture.h"

namespace kavlon::ui {
namespace {

// One whole board frame at 1920x1080 with every card of the header, middle and bottom rows
// filled from the sample provider's day, headless: layout, painting and ImGui's draw data.
void run_board(benchmark::State& st, config::ThemePreset theme, bool donations) {
  gui::Headless h({1920, 1080}, /*record=*/false);
  install_fonts(h.context(), config::FontConfig{});
  install_style(h.context(), theme);
  data::DisplayData d = testing::sample_provider_day();
  d.show_jewish_history_panel = true;
  d.jewish_history_html = "<p>On this day in <b>1812</b> the <a href=\"x\">first volume</a> was printer&#39;s pride &amp; joy.</p>"
                          "<p>Second paragraph of the entry, long enough to wrap over a few lines of the card.</p>";
  for (int i = 0; i < 3; ++i) d.hayom_yom_he += " שיחה קצרה על עבודת ה' בשמחה ובטוב לבב, מפני שהשמחה פורצת גדר.";
  testing::RowsBoard b;
  b.theme = theme;
  if (donations) {
    b.payments.enabled = true;
    b.payments.replace = config::PaymentReplacePanel::tehillim;
    b.textures.payment(config::PaymentMethod::Zelle) = Texture{reinterpret_cast<gui::TextureId>(7), 256, 256};
    b.textures.payment(config::PaymentMethod::CashApp) = Texture{reinterpret_cast<gui::TextureId>(8), 256, 256};
  }
  const RenderSettings settings = b.settings();
  h.frame([](gui::Context&) {});  // build the atlas outside the timing
  for (auto _ : st) {
    h.frame([&](gui::Context& ctx) { draw_board(ctx, d, b.state, b.textures, settings, 1.0f / 60.0f); });
    benchmark::DoNotOptimize(h.draw_stats().vertices);
  }
  st.counters["vertices"] = static_cast<double>(h.draw_stats().vertices);
}

void BM_WholeBoardHeritage1080p(benchmark::State& st) { run_board(st, config::ThemePreset::heritage, false); }
void BM_WholeBoardMasthead1080p(benchmark::State& st) { run_board(st, config::ThemePreset::steel_blue, true); }
BENCHMARK(BM_WholeBoardHeritage1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeBoardMasthead1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavlon::ui
