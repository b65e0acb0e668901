// A finger on a scroll area: taps reach the toolkit whole, swipes never do.

#include <gtest/gtest.h>

#include <vector>

#include "gui/touch_scroll.h"

namespace kavlon::gui {
namespace {

// One sample stands for one frame at 60 Hz, so a finger moving 30 points per sample travels at
// 1800 points a second.
constexpr float kFrame = 1.0f / 60;

struct Sample {
  float y;
  bool down;
};

// The verdicts of a finger at x = 100 going through `samples`.
std::vector<PointerVerdict> run(TouchScroll& touch, const std::vector<Sample>& samples, bool on_bar = false) {
  // Verdict i answers sample i. `touch` is not reset, so it leaves here in the state after the
  // last sample, and a second call carries on from there.
  std::vector<PointerVerdict> out;
  for (const Sample& s : samples) out.push_back(touch.step({Vec2{100, s.y}, s.down, kFrame, on_bar}));
  return out;
}

TEST(TouchScroll, ATapReachesTheToolkitAsAPressAndARelease) {
  TouchScroll touch;
  // Down, wobbling less than the threshold, up.
  const auto v = run(touch, {{300, true}, {303, true}, {306, true}, {306, false}, {306, false}});
  EXPECT_TRUE(v[0].press_started);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(v[i].down) << i << ": held back until known";
  // The finger is already up in this sample. Only now is it known to be a tap, so the press is
  // handed over here and the extra lifted sample lets its release follow in the next frame.
  EXPECT_TRUE(v[3].tap);
  EXPECT_TRUE(v[3].down);
  EXPECT_EQ(v[3].position->y, 300) << "pressed where the finger first landed";
  EXPECT_FALSE(v[4].down);
  EXPECT_EQ(v[4].position->y, 300);
  for (const PointerVerdict& x : v) EXPECT_EQ(x.scroll_by, 0);
}

TEST(TouchScroll, ASwipeScrollsWithTheFingerAndIsNeverSeenByTheToolkit) {
  TouchScroll touch;
  std::vector<Sample> swipe;
  for (int i = 0; i <= 20; ++i) swipe.push_back({400.0f - 10 * i, true});  // 200 points up, slowly
  // Two still frames before the lift bring the finger's speed down, so that letting go starts no
  // glide.
  swipe.push_back({200, true});
  swipe.push_back({200, true});
  swipe.push_back({200, false});
  float scrolled = 0;
  for (const PointerVerdict& v : run(touch, swipe)) {
    EXPECT_FALSE(v.down);
    EXPECT_FALSE(v.tap);
    if (touch.dragging()) EXPECT_FALSE(v.position.has_value()) << "hidden from the controls";
    scrolled += v.scroll_by;
  }
  // The whole way from 400 to 200 counts: no points are lost while a tap and a swipe are still
  // being told apart.
  EXPECT_FLOAT_EQ(scrolled, 200) << "the content follows the finger up";
  EXPECT_FALSE(touch.gliding()) << "the finger stopped before it left";
}

TEST(TouchScroll, AFlickGlidesOnAndSlowsDownToAStop) {
  TouchScroll touch;
  const auto flick = run(touch, {{500, true}, {470, true}, {440, true}, {410, true}, {410, false}});
  float during = 0;
  for (const PointerVerdict& v : flick) during += v.scroll_by;
  // Three moves of 30 points, 500 to 410; the lift at the same height adds nothing.
  EXPECT_FLOAT_EQ(during, 90);
  ASSERT_TRUE(touch.gliding());
  float last = 1e9f;
  float glided = 0;
  int frames = 0;
  // The cap of 600 frames, ten seconds, makes an endless glide fail the check below instead of
  // hanging the test.
  while (touch.gliding() && frames < 600) {
    const PointerVerdict v = touch.step({Vec2{100, 410}, false, kFrame, false});
    EXPECT_GT(v.scroll_by, 0);
    EXPECT_LE(v.scroll_by, last);
    last = v.scroll_by;
    glided += v.scroll_by;
    ++frames;
  }
  EXPECT_FALSE(touch.gliding()) << "it stops by itself";
  EXPECT_GT(glided, 50);
  EXPECT_LT(glided, 2000) << "briefly";
  // A glide that hits the end stops at once.
  run(touch, {{500, true}, {470, true}, {440, true}, {410, true}, {410, false}});
  ASSERT_TRUE(touch.gliding());
  touch.stop_gliding();
  EXPECT_EQ(touch.step({Vec2{100, 410}, false, kFrame, false}).scroll_by, 0);
}

TEST(TouchScroll, APressOnAScrollBarReachesTheToolkitAtOnce) {
  TouchScroll touch;
  const auto v = run(touch, {{300, true}, {250, true}, {250, false}}, /*on_bar=*/true);
  EXPECT_TRUE(v[0].down);
  EXPECT_TRUE(v[1].down);
  EXPECT_EQ(v[1].position->y, 250) << "the bar is dragged, not the content";
  EXPECT_FALSE(v[2].down);
  for (const PointerVerdict& x : v) EXPECT_EQ(x.scroll_by, 0);
}

}  // namespace
}  // namespace kavlon::gui
