#include "gui/damage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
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
};

void draw(Context& ctx, const Scene& s) {
  {
    Area board(ctx, "##board", rect_xywh(0, 0, kW, kH));
    const Ui& ui = board.ui();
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

TEST_F(DamageTest, ANewFramebufferSizeIsWhole) {
  Scene s;
  frame(s);
  h_.frame([&](Context& ctx) { draw(ctx, s); });
  EXPECT_TRUE(tracker_.compare(*h_.draw_data(), kW / 2, kH / 2, {}).full);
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
    auto out = compute_merged_boxes(c.in);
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

}  // namespace
}  // namespace kavlon::gui
