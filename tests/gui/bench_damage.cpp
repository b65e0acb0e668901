// What the damage comparison costs on a 4K screen (3840x2160, one point a pixel) for changes of
// different shapes: a square in every 32-pixel tile, some of them in another colour from one
// frame to the next. BM_DamageBoxes4K times the last step, from the changed tiles to the boxes
// to paint (merging them, or giving up and painting everything); BM_DamageCompare4K a whole
// comparison of one frame with the one before (the two frames alternate).
//
//   unchanged      nothing (most frames of a board)
//   clock          a 6 x 2 tile box, as the clock's seconds
//   rows           every fourth row of tiles across the screen
//   scattered/P    P % of the tiles, picked at random
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "gui/area.h"
#include "gui/damage.h"
#include "gui/headless.h"

namespace kavlon::gui {
namespace {

constexpr int kW = 3840, kH = 2160;
constexpr int kT = DamageTracker::kTile;
constexpr int kTilesX = kW / kT, kTilesY = (kH + kT - 1) / kT;

// The draw data of one frame, kept after the toolkit's next frame.
class FrozenFrame {
 public:
  explicit FrozenFrame(const ImDrawData& d) : data_(d) {
    for (int i = 0; i < d.CmdListsCount; ++i) lists_.push_back(d.CmdLists[i]->CloneOutput());
    data_.CmdLists = lists_.data();
  }
  ~FrozenFrame() {
    for (ImDrawList* l : lists_) IM_DELETE(l);
  }
  FrozenFrame(const FrozenFrame&) = delete;
  FrozenFrame& operator=(const FrozenFrame&) = delete;
  const ImDrawData& data() const { return data_; }

 private:
  std::vector<ImDrawList*> lists_;
  ImDrawData data_;
};

// The squares, those of `changed` tiles in another colour.
void draw_tiles(Context& ctx, const std::vector<bool>& changed) {
  Area area(ctx, "##tiles", rect_xywh(0, 0, kW, kH));
  for (int ty = 0; ty < kTilesY; ++ty) {
    for (int tx = 0; tx < kTilesX; ++tx) {
      const bool other = changed[static_cast<std::size_t>(ty) * kTilesX + tx];
      area.ui().fill(rect_xywh(static_cast<float>(tx * kT + 4), static_cast<float>(ty * kT + 4), kT - 8, kT - 8),
                     other ? rgb(0xE2B769) : rgb(0x303030));
    }
  }
}

// The changed tiles' boxes (their squares), neighbours in a row joined, as the tracker finds them.
std::vector<PixelRect> runs_of(const std::vector<bool>& changed) {
  std::vector<PixelRect> runs;
  for (int ty = 0; ty < kTilesY; ++ty) {
    PixelRect run;
    for (int tx = 0; tx <= kTilesX; ++tx) {
      if (tx < kTilesX && changed[static_cast<std::size_t>(ty) * kTilesX + tx]) {
        const PixelRect square{tx * kT + 4, ty * kT + 4, tx * kT + kT - 4, std::min(ty * kT + kT - 4, kH)};
        run = run.empty() ? square : PixelRect{run.x0, run.y0, square.x1, square.y1};
      } else if (!run.empty()) {
        runs.push_back(run);
        run = {};
      }
    }
  }
  return runs;
}

std::vector<bool> none() { return std::vector<bool>(static_cast<std::size_t>(kTilesX) * kTilesY, false); }

std::vector<bool> clock_tiles() {
  std::vector<bool> changed = none();
  for (int ty = 1; ty < 3; ++ty) {
    for (int tx = 50; tx < 56; ++tx) changed[static_cast<std::size_t>(ty) * kTilesX + tx] = true;
  }
  return changed;
}

std::vector<bool> row_tiles() {
  std::vector<bool> changed = none();
  for (int ty = 0; ty < kTilesY; ty += 4) {
    for (int tx = 0; tx < kTilesX; ++tx) changed[static_cast<std::size_t>(ty) * kTilesX + tx] = true;
  }
  return changed;
}

std::vector<bool> scattered_tiles(int percent) {
  std::vector<bool> changed = none();
  std::mt19937 random(7);
  std::bernoulli_distribution pick(percent / 100.0);
  for (std::size_t t = 0; t < changed.size(); ++t) changed[t] = pick(random);
  return changed;
}

// The boxes to paint for the changed tiles: the merge, or the decision to paint everything.
void BM_DamageBoxes4K(benchmark::State& st, const std::vector<bool>& changed) {
  const std::vector<PixelRect> runs = runs_of(changed);
  Damage d;
  for (auto _ : st) {
    d = compute_damage_boxes(runs, {}, kW, kH);
    benchmark::DoNotOptimize(d.rects.data());
  }
  st.counters["runs"] = static_cast<double>(runs.size());
  st.counters["boxes"] = static_cast<double>(d.rects.size());
  st.counters["full"] = d.full ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_DamageBoxes4K, clock, clock_tiles())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageBoxes4K, rows, row_tiles())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageBoxes4K, scattered_1, scattered_tiles(1))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageBoxes4K, scattered_5, scattered_tiles(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageBoxes4K, scattered_20, scattered_tiles(20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageBoxes4K, scattered_50, scattered_tiles(50))->Unit(benchmark::kMillisecond);

// A whole comparison: the frame's shapes hashed and placed in tiles, the changed tiles found,
// then the boxes as above.
void BM_DamageCompare4K(benchmark::State& st, const std::vector<bool>& changed) {
  Headless h({kW, kH}, /*record=*/false);
  h.frame([&](Context& ctx) { draw_tiles(ctx, none()); });
  const FrozenFrame before(*h.draw_data());
  h.frame([&](Context& ctx) { draw_tiles(ctx, changed); });
  const FrozenFrame after(*h.draw_data());
  DamageTracker tracker;
  tracker.compare(before.data(), kW, kH, {});
  bool odd = false;
  Damage d;
  for (auto _ : st) {
    odd = !odd;
    d = tracker.compare(odd ? after.data() : before.data(), kW, kH, {});
    benchmark::DoNotOptimize(d.rects.data());
  }
  st.counters["boxes"] = static_cast<double>(d.rects.size());
  st.counters["full"] = d.full ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_DamageCompare4K, unchanged, none())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, clock, clock_tiles())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, rows, row_tiles())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, scattered_1, scattered_tiles(1))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, scattered_5, scattered_tiles(5))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, scattered_20, scattered_tiles(20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DamageCompare4K, scattered_50, scattered_tiles(50))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::gui
