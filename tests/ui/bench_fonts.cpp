#include <benchmark/benchmark.h>
#include <imgui.h>

#include "gui/fonts.h"
#include "ui/fonts.h"

namespace kavlon::ui {
namespace {

// The board's atlas (default font choice) from each glyph rasterizer the toolkit offers, at one
// pixel per point, a 1080p board's 1.5 and the densest bake (2, a 4K screen): the time to bake
// it and the texture it gives.
// No toolkit context exists while it runs, as at start-up.
void BM_AtlasBuild(benchmark::State& st) {
  const auto rasterizer = static_cast<gui::GlyphRasterizer>(st.range(0));
  const float pixels_per_point = static_cast<float>(st.range(1)) / 100;
  const gui::FontDefinitions defs = load_font_definitions(config::FontConfig{});
  int w = 0, h = 0;
  for (auto _ : st) {
    gui::FontLibrary lib = gui::FontLibrary::build(defs, pixels_per_point, rasterizer);
    w = lib.atlas()->TexWidth;
    h = lib.atlas()->TexHeight;
    benchmark::DoNotOptimize(lib.atlas()->TexPixelsAlpha8);
  }
  st.SetLabel(rasterizer == gui::GlyphRasterizer::freetype ? "freetype" : "stb_truetype");
  st.counters["atlas_width"] = w;
  st.counters["atlas_height"] = h;
  st.counters["atlas_mb"] = static_cast<double>(w) * h / (1024.0 * 1024.0);
}
BENCHMARK(BM_AtlasBuild)
    ->Args({static_cast<int>(gui::GlyphRasterizer::freetype), 100})
    ->Args({static_cast<int>(gui::GlyphRasterizer::freetype), 150})
    ->Args({static_cast<int>(gui::GlyphRasterizer::freetype), 200})
    ->Args({static_cast<int>(gui::GlyphRasterizer::stb_truetype), 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::ui
