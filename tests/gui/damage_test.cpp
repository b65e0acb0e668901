#include "gui/damage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <string>

#include "gui/area.h"
#include "gui/headless.h"

namespace kavlon::gui {
namespace {

constexpr int kW = 640, kH = 360;
const PixelRect kAll{0, 0, kW, kH};

bool covers(const Damage& d, const PixelRect& r) {
  std::int64_t inside = 0;
  for (const PixelRect& p : d.rects) inside += p.intersected(r).area();
  return inside == r.area();
}

bool within(const Damage& d, const PixelRect& r) {
  for (const PixelRect& p : d.rects) {
    if (p.intersected(r) != p) return false;
  }
  return true;
}

// A small board: a background, two cards with text, and optionally an overlay window and a
// picture. Everything the tests change is a parameter.
struct Scene {
  std::string clock = "10:15:00";
  std::string ticker = "ticker";
  bool overlay = false;
  bool swap_order = false;
  float band_y = 64;
  TextureId picture = nullptr;
  int unseen = 0;  // shapes outside the window, which paint nothing but move the rest on
};

void draw(Context& ctx, const Scene& s) {
  {
    Area board(ctx, "##board", rect_xywh(0, 0, kW, kH));
    const Ui& ui = board.ui();
    for (int i = 0; i < s.unseen; ++i) ImGui::GetWindowDrawList()->AddRectFilled({-40, -40}, {-20, -20}, IM_COL32_WHITE);
    ui.fill(ui.rect(), rgb(0x202020));
    const Ui clock = ui.child(rect_xywh(20, 20, 200, 60));
    clock.fill(clock.rect(), rgb(0x303030));
    clock.text({30, 30}, s.clock, {kProportional, 24, rgb(0xFFFFFF)});
    clock.fill(rect_xywh(20, s.band_y, 200, 8), rgb(0xE2B769));
    const Ui ticker = ui.child(rect_xywh(0, 320, kW, 40));
    ticker.text({10, 325}, s.ticker, {kProportional, 24, rgb(0xFFFFFF)});
    // Two overlapping squares, each in its own cell (so its own draw command), whose order
    // decides the colour of their overlap.
    const Rect a = rect_xywh(300, 100, 120, 120), b = rect_xywh(360, 160, 120, 120);
    const auto square = [&](const Rect& r, Color c) { ui.child(r).fill(r, c); };
    square(s.swap_order ? b : a, s.swap_order ? rgb(0x0000FF) : rgb(0xFF0000));
    square(s.swap_order ? a : b, s.swap_order ? rgb(0xFF0000) : rgb(0x0000FF));
    if (s.picture) ui.child(rect_xywh(20, 200, 64, 64)).image(rect_xywh(20, 200, 64, 64), s.picture, rgb(0xFFFFFF));
  }
  if (s.overlay) {
    Area overlay(ctx, "##overlay", rect_xywh(250, 10, 100, 40));
    overlay.ui().fill(overlay.ui().rect(), rgb(0xB40000));
  }
}

class DamageTest : public ::testing::Test {
 protected:
  Damage frame(const Scene& s, const DamageMarks& marks = {}) {
    h_.frame([&](Context& ctx) { draw(ctx, s); });
    return tracker_.compare(*h_.draw_data(), kW, kH, marks);
  }
  Headless h_{{kW, kH}, false};
  DamageTracker tracker_;
};

TEST_F(DamageTest, FirstFrameIsWholeThenAnUnchangedFrameIsNothing) {
  Scene s;
  const Damage first = frame(s);
  EXPECT_TRUE(first.full);
  EXPECT_EQ(first.rects, std::vector<PixelRect>{kAll});
  const Damage same = frame(s);
  EXPECT_TRUE(same.rects.empty());
  EXPECT_FALSE(same.full);
}

TEST_F(DamageTest, AChangedTextRepaintsOnlyItsCell) {
  Scene s;
  frame(s);
  frame(s);
  s.clock = "10:15:01";
  const Damage clock = frame(s);
  ASSERT_FALSE(clock.rects.empty());
  EXPECT_TRUE(within(clock, {20, 20, 220, 80}));
  s.ticker = "ticker moved on";
  const Damage ticker = frame(s);
  ASSERT_FALSE(ticker.rects.empty());
  EXPECT_TRUE(within(ticker, {0, 320, kW, kH}));
  EXPECT_LT(ticker.area(), kW * 40 + 1);
}

TEST_F(DamageTest, AShapeMovedWithinItsCellRepaintsOnlyWhereItWasAndIs) {
  Scene s;
  frame(s);
  s.band_y = 64.5f;  // the text drawn in the same command stays
  const Damage d = frame(s);
  EXPECT_TRUE(covers(d, {20, 64, 220, 73}));
  EXPECT_TRUE(within(d, {20, 64, 220, 73}));
}

TEST_F(DamageTest, AnOverlayRepaintsWhatItCoversWhenItComesAndGoes) {
  Scene s;
  frame(s);
  s.overlay = true;
  const Damage shown = frame(s);
  EXPECT_TRUE(covers(shown, {250, 10, 350, 50}));
  EXPECT_TRUE(within(shown, {250, 10, 350, 50}));
  s.overlay = false;
  const Damage gone = frame(s);
  EXPECT_TRUE(covers(gone, {250, 10, 350, 50}));
  EXPECT_TRUE(within(gone, {250, 10, 350, 50}));
}

TEST_F(DamageTest, TheSameShapesInAnotherOrderRepaintWhereTheyMeet) {
  Scene s;
  frame(s);
  s.swap_order = true;
  const Damage d = frame(s);
  EXPECT_TRUE(covers(d, {360, 160, 420, 220}));  // the overlap, whose colour changed
}

TEST_F(DamageTest, MarksRepaintWhatTheDrawDataCannotShow) {
  Scene s;
  s.picture = reinterpret_cast<TextureId>(static_cast<std::intptr_t>(7));
  frame(s);
  DamageMarks marks;
  marks.texture_changed(s.picture);
  const Damage picture = frame(s, marks);
  EXPECT_TRUE(covers(picture, {20, 200, 84, 264}));
  EXPECT_TRUE(within(picture, {20, 200, 84, 264}));

  marks.clear();
  marks.area_changed(rect_xywh(500.5f, 10, 20, 20));
  const Damage area = frame(s, marks);
  EXPECT_TRUE(covers(area, {500, 10, 521, 30}));
  EXPECT_TRUE(within(area, {500, 10, 521, 30}));

  marks.clear();
  marks.everything_changed();
  EXPECT_TRUE(frame(s, marks).full);
}

// The painter finds the shapes it repaints in the last frame's draw data: an unchanged frame
// whose shapes lie elsewhere in it must leave their new places behind.
TEST_F(DamageTest, AnUnchangedFrameLeavesItsOwnShapesForThePainter) {
  Scene s;
  frame(s);
  s.unseen = 3;
  EXPECT_TRUE(frame(s).rects.empty());
  const DamageTracker::Frame expected = compute_damage_frame(*h_.draw_data(), kW, kH);
  const auto fields = [](const DamageTracker::Shape& x) {
    return std::tuple(x.hash, x.bounds.x0, x.bounds.y0, x.bounds.x1, x.bounds.y1, x.list, x.command, x.first, x.end, x.lowest, x.highest);
  };
  ASSERT_EQ(tracker_.frame().shapes.size(), expected.shapes.size());
  for (std::size_t i = 0; i < expected.shapes.size(); ++i) EXPECT_EQ(fields(tracker_.frame().shapes[i]), fields(expected.shapes[i])) << i;
  EXPECT_EQ(tracker_.frame().tile_hash, expected.tile_hash);
  EXPECT_EQ(tracker_.frame().tile_shapes, expected.tile_shapes);
  s.clock = "10:15:01";
  const Damage clock = frame(s);
  ASSERT_FALSE(clock.rects.empty());
  EXPECT_TRUE(within(clock, {20, 20, 220, 80}));
}

// What lies under an opaque rectangle is not painted again: only a plain opaque fill hides it.
TEST(OpaqueCover, OnlyAnOpaqueRectangleFillHidesWhatLiesBeneath) {
  const auto kWhite = reinterpret_cast<TextureId>(static_cast<std::intptr_t>(7));
  const auto kPicture = reinterpret_cast<TextureId>(static_cast<std::intptr_t>(9));
  struct Case {
    const char* what;
    std::function<void(const Ui&)> draw;
    PixelRect cover;  // of the last shape drawn
  };
  const Case cases[] = {
      {"fill", [](const Ui& ui) { ui.fill(rect_xywh(10, 10, 100, 50), rgb(0x2050A0)); }, {10, 10, 110, 60}},
      {"fill on part pixels", [](const Ui& ui) { ui.fill(rect_xywh(10.5f, 20.25f, 50, 10), rgb(0x2050A0)); }, {11, 21, 60, 30}},
      {"translucent fill", [](const Ui& ui) { Color c = rgb(0x2050A0);
         c.a = 0x80;
         ui.fill(rect_xywh(10, 10, 100, 50), c); }, {}},
      {"rounded fill", [](const Ui& ui) { ui.fill(rect_xywh(10, 10, 100, 50), rgb(0x2050A0), 6); }, {}},
      {"text", [](const Ui& ui) { ui.text({10, 10}, "I", {kProportional, 40, rgb(0xFFFFFF)}); }, {}},
      {"picture", [&](const Ui& ui) { ui.image(rect_xywh(10, 10, 100, 50), kPicture, rgb(0xFFFFFF)); }, {}},
      {"triangle", [](const Ui& ui) {
         const Vec2 points[] = {{10, 10}, {110, 10}, {10, 60}};
         ui.fill_convex(points, rgb(0x2050A0));
       }, {}},
  };
  Headless h({kW, kH}, false);
  h.frame([&](Context&) { ImGui::GetIO().Fonts->SetTexID(kWhite); });
  const ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.frame([&](Context& ctx) {
      Area area(ctx, "##cover", rect_xywh(0, 0, kW, kH));
      c.draw(area.ui());
    });
    const DamageTracker::Frame f = compute_damage_frame(*h.draw_data(), kW, kH);
    ASSERT_FALSE(f.shapes.empty());
    EXPECT_EQ(opaque_cover(*h.draw_data(), f.shapes.back(), kWhite, {uv.x, uv.y}), c.cover);
    // Drawn from another texture, nothing is known of its pixels.
    EXPECT_TRUE(opaque_cover(*h.draw_data(), f.shapes.back(), kPicture, {uv.x, uv.y}).empty());
  }
}

TEST_F(DamageTest, ANewFramebufferSizeIsWhole) {
  Scene s;
  frame(s);
  h_.frame([&](Context& ctx) { draw(ctx, s); });
  EXPECT_TRUE(tracker_.compare(*h_.draw_data(), kW / 2, kH / 2, {}).full);
}

TEST(PixelRect, UnitedIsTheBoxOfBothAndAnEmptyOneAddsNothing) {
  struct Case {
    PixelRect a, b, united;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {20, 5, 30, 8}, {0, 0, 30, 10}},
      {{5, 5, 6, 6}, {0, 0, 10, 10}, {0, 0, 10, 10}},
      {{}, {3, 4, 5, 6}, {3, 4, 5, 6}},
      {{3, 4, 5, 6}, {100, 100, 100, 200}, {3, 4, 5, 6}},  // no width: empty, wherever it lies
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.united(c.b), c.united);
    EXPECT_EQ(c.b.united(c.a), c.united);
  }
}

// A band of rows painted afresh along with a frame's damage: the boxes stay disjoint and paint
// every pixel of the band and the damage, and not one more.
TEST(DamageWithBand, TheBandIsCutAroundTheDamageWhichIsPaintedWhole) {
  constexpr int kSide = 40;
  const PixelRect rows{0, 10, kSide, 20};
  struct Case {
    const char* what;
    std::vector<PixelRect> damage;
    std::size_t boxes;
    PixelRect band;
  };
  const Case cases[] = {
      {"nothing changed", {}, 1, rows},
      {"inside the band", {{5, 12, 15, 18}}, 5, rows},
      {"apart from it", {{5, 25, 15, 30}, {0, 0, 40, 5}}, 3, rows},
      {"across its top edge", {{5, 5, 15, 15}}, 4, rows},
      {"through it", {{5, 0, 15, 40}, {20, 8, 30, 22}}, 5, rows},
      {"along its bottom edge", {{0, 20, 40, 25}}, 2, rows},
      {"around a band not as wide", {{0, 0, 40, 40}}, 1, {10, 10, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelRect& band = c.band;
    const Damage d = compute_damage_with_band({c.damage, false}, band);
    EXPECT_FALSE(d.full);
    EXPECT_EQ(d.rects.size(), c.boxes);
    // What changed is painted as in a frame without a band.
    for (const PixelRect& r : c.damage) EXPECT_NE(std::find(d.rects.begin(), d.rects.end(), r), d.rects.end());
    int painted[kSide][kSide] = {};
    for (const PixelRect& r : d.rects) {
      for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) ++painted[y][x];
      }
    }
    int wrong = 0;  // pixels painted twice, or not as wanted
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const PixelRect pixel{x, y, x + 1, y + 1};
        bool wanted = !pixel.intersected(band).empty();
        for (const PixelRect& r : c.damage) wanted = wanted || !pixel.intersected(r).empty();
        wrong += painted[y][x] != (wanted ? 1 : 0);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // The whole framebuffer holds the band already.
  const Damage whole = compute_damage_with_band({{{0, 0, kSide, kSide}}, true}, rows);
  EXPECT_TRUE(whole.full);
  EXPECT_EQ(whole.rects, std::vector<PixelRect>{(PixelRect{0, 0, kSide, kSide})});
}

TEST(MergedBoxes, DisjointAndCoveringEveryInput) {
  struct Case {
    std::vector<PixelRect> in;
    std::vector<PixelRect> out;  // in any order
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {{{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},                      // overlapping
      {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},                      // side by side
      {{{0, 0, 10, 10}, {12, 0, 22, 10}}, {{0, 0, 22, 10}}},                      // a narrow gap
      {{{0, 0, 10, 10}, {0, 16, 10, 26}}, {{0, 0, 10, 10}, {0, 16, 10, 26}}},     // a wide gap
      {{{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 5}}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},  // apart, an empty one
      // A merge that makes the box reach a third rectangle takes that one in too.
      {{{0, 0, 10, 10}, {8, 8, 20, 12}, {18, 0, 22, 4}}, {{0, 0, 22, 12}}},
  };
  for (const Case& c : cases) {
    const MergedBoxes merged = compute_merged_boxes(c.in);
    EXPECT_FALSE(merged.gave_up);
    auto out = merged.boxes;
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) EXPECT_TRUE(out[i].intersected(out[j]).empty());
    }
    for (const PixelRect& r : c.in) EXPECT_TRUE(covers(Damage{out, false}, r));
    auto order = [](const PixelRect& a, const PixelRect& b) { return std::tie(a.x0, a.y0) < std::tie(b.x0, b.y0); };
    std::sort(out.begin(), out.end(), order);
    auto want = c.out;
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(out, want);
  }
}

// Changed tiles of a 4K screen (120 x 68 tiles of 32 pixels), each as the box of what changed
// in it, inset a little; neighbours in a row already joined, as the tracker hands them over.
std::vector<PixelRect> tile_runs(double share, unsigned seed) {
  constexpr int T = DamageTracker::kTile, kTilesX = 120, kTilesY = 68;
  std::mt19937 random(seed);
  std::bernoulli_distribution pick(share);
  std::vector<PixelRect> runs;
  for (int ty = 0; ty < kTilesY; ++ty) {
    PixelRect run;
    for (int tx = 0; tx <= kTilesX; ++tx) {
      if (tx < kTilesX && pick(random)) {
        const PixelRect box{tx * T + 3, ty * T + 5, tx * T + 29, ty * T + 27};
        run = run.empty() ? box : PixelRect{run.x0, run.y0, box.x1, box.y1};
      } else if (!run.empty()) {
        runs.push_back(run);
        run = {};
      }
    }
  }
  return runs;
}

// Whatever the pattern: the boxes are disjoint, cover every changed tile, and no two of them
// would still be joined (overlapping, or their box hardly larger than both).
TEST(MergedBoxes, CoverEveryChangedTileAndLeaveNoTwoToJoin) {
  for (const double share : {0.01, 0.05, 0.2}) {
    SCOPED_TRACE(share);
    const std::vector<PixelRect> runs = tile_runs(share, 1);
    const MergedBoxes merged = compute_merged_boxes(runs);
    ASSERT_FALSE(merged.gave_up);
    const Damage d{merged.boxes, false};
    for (const PixelRect& r : runs) EXPECT_TRUE(covers(d, r));
    int overlapping = 0, joinable = 0;
    for (std::size_t i = 0; i < d.rects.size(); ++i) {
      for (std::size_t j = i + 1; j < d.rects.size(); ++j) {
        const PixelRect& a = d.rects[i];
        const PixelRect& b = d.rects[j];
        overlapping += !a.intersected(b).empty();
        const PixelRect both{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        joinable += static_cast<double>(both.area()) <= 1.25 * static_cast<double>(a.area() + b.area());
      }
    }
    EXPECT_EQ(overlapping, 0);
    EXPECT_EQ(joinable, 0);
  }
}

// Changes scattered over a 4K screen (a fifth of its tiles) need far more boxes than are worth
// painting one by one: the merge gives up once it holds more than the limit, having weighed
// about as many pairs as that many boxes make, not every pair of the 1,300 runs again and again.
TEST(MergedBoxes, ScatteredChangesGiveUpEarly) {
  const std::vector<PixelRect> runs = tile_runs(0.2, 7);
  ASSERT_GT(runs.size(), 1000u);
  constexpr std::size_t kMax = DamageTracker::kMaxRects;
  const MergedBoxes merged = compute_merged_boxes(runs, kMax);
  EXPECT_TRUE(merged.gave_up);
  EXPECT_TRUE(merged.boxes.empty());
  EXPECT_LE(merged.comparisons, 2 * (kMax + 1) * (kMax + 1)) << merged.comparisons;
}

// One pass: each rectangle is weighed against the boxes kept so far (again after each box it
// takes in), never against every pair once more after each merge. Forty lone boxes at the top
// and a column of sixty stacked rows below, which become one box.
TEST(MergedBoxes, OnePassWeighsEachRectangleAgainstTheBoxesKept) {
  std::vector<PixelRect> rects;
  for (int i = 0; i < 40; ++i) rects.push_back({1000 + i * 60, 0, 1020 + i * 60, 20});
  for (int row = 0; row < 60; ++row) rects.push_back({100, 100 + row * 30, 400, 130 + row * 30});
  const MergedBoxes merged = compute_merged_boxes(rects, DamageTracker::kMaxRects);
  ASSERT_FALSE(merged.gave_up);
  EXPECT_EQ(merged.boxes.size(), 41u);
  EXPECT_TRUE(std::find(merged.boxes.begin(), merged.boxes.end(), PixelRect{100, 100, 400, 1900}) != merged.boxes.end());
  // Each row meets the 40 lone boxes and the column twice at most (before and after taking the
  // column in).
  EXPECT_LE(merged.comparisons, rects.size() * 2 * 41) << merged.comparisons;
}

// A board of small squares, one in each tile, some of them changed: the damage covers every
// changed square, or the frame is painted whole when the changes are too many or too wide.
TEST_F(DamageTest, ChangedTilesAreCoveredOrTheFrameIsWhole) {
  constexpr int T = DamageTracker::kTile, kTilesX = kW / T, kTilesY = (kH + T - 1) / T;
  auto squares = [&](const std::vector<bool>& changed) {
    h_.frame([&](Context& ctx) {
      Area area(ctx, "##tiles", rect_xywh(0, 0, kW, kH));
      for (int t = 0; t < kTilesX * kTilesY; ++t) {
        area.ui().fill(rect_xywh(static_cast<float>(t % kTilesX * T + 4), static_cast<float>(t / kTilesX * T + 4), T - 8, T - 8),
                       changed[static_cast<std::size_t>(t)] ? rgb(0xE2B769) : rgb(0x303030));
      }
    });
    return tracker_.compare(*h_.draw_data(), kW, kH, {});
  };
  const std::vector<bool> none(static_cast<std::size_t>(kTilesX * kTilesY), false);
  struct Case {
    double share;
    bool whole;
  };
  // 240 tiles: a tenth of them scattered make fewer boxes than the limit, 70 % cover too much.
  for (const Case c : {Case{0.05, false}, Case{0.1, false}, Case{0.7, true}}) {
    SCOPED_TRACE(c.share);
    std::mt19937 random(11);
    std::bernoulli_distribution pick(c.share);
    std::vector<bool> changed = none;
    for (std::size_t t = 0; t < changed.size(); ++t) changed[t] = pick(random);
    squares(none);
    const Damage d = squares(changed);
    EXPECT_EQ(d.full, c.whole);
    for (int t = 0; t < kTilesX * kTilesY; ++t) {
      if (!changed[static_cast<std::size_t>(t)]) continue;
      const PixelRect square{t % kTilesX * T + 4, t / kTilesX * T + 4, t % kTilesX * T + T - 4, t / kTilesX * T + T - 4};
      EXPECT_TRUE(covers(d, square.intersected(kAll))) << "tile " << t;
    }
  }
}

}  // namespace
}  // namespace kavlon::gui
