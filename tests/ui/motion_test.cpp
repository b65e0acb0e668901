/*
 * Steps the scrolling of long texts and of the ticker by hand, with made-up heights, widths and
 * time steps, so no window or font is needed. advance_scroll changes an AutoScrollState in place,
 * while advance_ticker keeps its position in UiState and returns it. Both carry state from call to
 * call, so the order of calls within a test is part of what it checks. The logo's placement in the
 * ticker band and the text hash that tells the ticker its text has changed are checked against
 * fixed values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "config/app_config.h"
#include "ui/auto_scroll.h"
#include "ui/status_ticker.h"
#include "ui/text_hash.h"

namespace kavlon::ui {
namespace {

// Events are noticed only at the end of a step, so the timing checks allow a few of these as
// tolerance.
constexpr float kFrame = 1.0f / 60.0f;

TEST(AutoScroll, FittingTextStandsAtTheTop) {
  for (float overflow : {-20.0f, 0.0f, 1.0f}) {
    // The fields are the offset, the seconds of pause left and whether the end is reached.
    // Starting from 30 at the end shows that fitting text is put back to the top with a full
    // 4-second pause. An overflow of 1 point still counts as fitting.
    AutoScrollState s{30, 0, true};
    advance_scroll(s, 300 + overflow, 300, kFrame, 1);
    EXPECT_EQ(s, (AutoScrollState{0, 4, false})) << overflow;
  }
}

TEST(AutoScroll, FullCycleAtSpeedOne) {
  // 220 points of overflow at 22 points a second: 10 s down, 4 s at the bottom, 4 s at the top.
  AutoScrollState s;
  int frame = 0;
  // -1 stands for not seen yet, and each event is looked for only after the one before it. Thirty
  // seconds leave room for all three, due near 10, 14 and 18 s.
  int reached_bottom = -1, back_at_top = -1, moving_again = -1;
  for (; frame < 60 * 30; ++frame) {
    // The return to the top happens within one step, so it can be seen only by comparing the state
    // before and after that step.
    const AutoScrollState before = s;
    advance_scroll(s, 520, 300, kFrame, 1);
    if (reached_bottom < 0 && s.at_bottom) reached_bottom = frame;
    if (reached_bottom >= 0 && back_at_top < 0 && before.at_bottom && !s.at_bottom) back_at_top = frame;
    if (back_at_top >= 0 && moving_again < 0 && s.offset > 0) moving_again = frame;
  }
  EXPECT_NEAR(reached_bottom * kFrame, 10.0, 2 * kFrame);  // starts at once: no pause the first time
  EXPECT_NEAR((back_at_top - reached_bottom) * kFrame, 4.0, 2 * kFrame);
  EXPECT_NEAR((moving_again - back_at_top) * kFrame, 4.0, 3 * kFrame);  // + the first moving frame
}

// Texts are drawn at whole device pixels: whole points on a 1080p screen, half points where a
// point is two pixels (4K).
TEST(AutoScroll, ShownOffsetSnapsToDevicePixels) {
  const AutoScrollState s{10.3f, 0, false};
  EXPECT_EQ(compute_shown_offset(s, 1000, 100), 10);
  // At two pixels a point, 10.3 points are 20.6 pixels, which round to 21, or 10.5 points.
  EXPECT_EQ(compute_shown_offset(s, 1000, 100, 2), 10.5f);
  EXPECT_EQ(compute_shown_offset(s, 1000, 100, 0), 10);  // a broken scale counts as 1
  EXPECT_EQ(compute_shown_offset({950, 0, true}, 1000, 100, 2), 900);  // never past the end
}

TEST(AutoScroll, ZeroTimeStepAndSpeedLimits) {
  AutoScrollState paused{50, 2, false};
  advance_scroll(paused, 1000, 300, 0, 1);
  EXPECT_EQ(paused, (AutoScrollState{50, 2, false}));
  AutoScrollState moving{50, 0, false};
  advance_scroll(moving, 1000, 300, 0, 1);
  EXPECT_EQ(moving.offset, 50);
  AutoScrollState fast{0, 0, false};
  advance_scroll(fast, 1000, 300, 1, 10);
  // The speed factor is held between 0.1 and 3: a setting of 10 gives 22 * 3 = 66 points in one
  // second, and 0 gives 22 * 0.1 = 2.2, so the text never stands still for good.
  EXPECT_FLOAT_EQ(fast.offset, 66);
  AutoScrollState slow{0, 0, false};
  advance_scroll(slow, 1000, 300, 1, 0);
  EXPECT_FLOAT_EQ(slow.offset, 2.2f);
}

// A negative, NaN or infinite step counts as no time at all. The normal step that follows must
// move by the usual 22 / 60 points, which a NaN left in the state would prevent.
TEST(Motion, BrokenTimeStepsNeitherMoveBackNorPoisonTheState) {
  for (float step : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    AutoScrollState s{50, 0, false};
    advance_scroll(s, 1000, 300, step, 1);
    EXPECT_EQ(s, (AutoScrollState{50, 0, false})) << step;
    advance_scroll(s, 1000, 300, kFrame, 1);
    EXPECT_NEAR(s.offset, 50 + 22 * kFrame, 1e-4) << step;
    UiState st;
    const std::uint64_t h = compute_text_hash("x");
    EXPECT_FLOAT_EQ(advance_ticker(st, h, 1280, 100, kFrame), 1280 - 90 * kFrame);
    EXPECT_FLOAT_EQ(advance_ticker(st, h, 1280, 100, step), 1280 - 90 * kFrame) << step;
  }
}

TEST(AutoScroll, ShrunkContentShowsItsEndThenPauses) {
  // The old offset of 500 lies past the new end, 400 - 300 = 100. One call both pulls it back and
  // starts the pause at the bottom.
  AutoScrollState s{500, 0, false};
  advance_scroll(s, 400, 300, kFrame, 1);  // the end is now at 100
  EXPECT_EQ(s, (AutoScrollState{100, 4, true}));
}

TEST(Ticker, RestartRules) {
  UiState st;
  const std::uint64_t a = compute_text_hash("weather"), b = compute_text_hash("weather!");
  EXPECT_FLOAT_EQ(advance_ticker(st, a, 1280, 500, 0.5f), 1280 - 45);  // new text starts at W
  EXPECT_FLOAT_EQ(advance_ticker(st, a, 1280, 500, 0.5f), 1280 - 90);  // same text keeps going
  EXPECT_FLOAT_EQ(advance_ticker(st, b, 1280, 500, 0.5f), 1280 - 45);  // one character changed
  // A step of 0.1 s moves 9 points to -508, past the text's width of 500, so the result is the
  // start itself, without the step taken off.
  st.ticker_offset = -499;
  EXPECT_FLOAT_EQ(advance_ticker(st, b, 1280, 500, 0.1f), 1280);  // left the band: restart
  st.ticker_offset = -10;
  EXPECT_FLOAT_EQ(advance_ticker(st, compute_text_hash(""), 1280, 0, 0.0f), 1280);  // empty text
}

TEST(Ticker, PassPeriodOfALongText) {
  UiState st;
  const std::uint64_t h = compute_text_hash("x");
  int restarts = 0, first = -1, second = -1;
  float prev = advance_ticker(st, h, 1280, 1000, kFrame);
  // A pass takes 2280 / 90 = 25.3 s, so two restarts fit into the 60 s allowed here. The offset
  // otherwise only falls, so any rise is a restart.
  for (int f = 1; f < 60 * 60 && second < 0; ++f) {
    const float o = advance_ticker(st, h, 1280, 1000, kFrame);
    if (o > prev) {
      ++restarts;
      (first < 0 ? first : second) = f;
    }
    prev = o;
  }
  EXPECT_NEAR((second - first) * kFrame, (1280.0 + 1000.0) / 90.0, 2 * kFrame);
}

TEST(Ticker, LogoPlacement) {
  config::BrandingConfig b;
  const Texture logo{reinterpret_cast<gui::TextureId>(1), 200, 50};
  const gui::Rect band = gui::rect_xywh(0, 100, 1280, 26);
  // The logo's height comes out as the band's less 4 points, 26 - 4 = 22, and its width follows
  // the texture's 4:1 shape: 88. At the sides it keeps 2 points from the band's edge.
  auto r = compute_logo_rect(band, logo, b);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->height(), 22);
  EXPECT_FLOAT_EQ(r->width(), 88);
  EXPECT_FLOAT_EQ(r->center().x, 640);
  b.logo_position = config::LogoPosition::left;
  EXPECT_FLOAT_EQ(compute_logo_rect(band, logo, b)->min.x, 2);
  b.logo_position = config::LogoPosition::right;
  EXPECT_FLOAT_EQ(compute_logo_rect(band, logo, b)->max.x, 1278);
  EXPECT_FLOAT_EQ(compute_logo_rect(gui::rect_xywh(0, 0, 640, 13), logo, b)->height(), 9);
  b.logo_opacity = 0;
  EXPECT_FALSE(compute_logo_rect(band, logo, b));
  // Opacity goes back to 1 so that the zero height alone accounts for the missing rectangle.
  b.logo_opacity = 1;
  b.logo_height = 0;
  EXPECT_FALSE(compute_logo_rect(band, logo, b));
  // The opacity is clamped to 0..1 before it becomes alpha: 0.35 * 255 = 89.25 gives 89.
  EXPECT_EQ(compute_white_tint(2.0f), (gui::Color{255, 255, 255, 255}));
  EXPECT_EQ(compute_white_tint(-1.0f).a, 0);
  EXPECT_EQ(compute_white_tint(0.35f), (gui::Color{255, 255, 255, 89}));
}

TEST(TextHash, SipHash13WithZeroKeysAndTerminator) {
  // Reference: CPython 3.11 (siphash13) with PYTHONHASHSEED=0, hash(text_bytes + b"\xff").
  EXPECT_EQ(compute_text_hash(""), 3476900567878811119ULL);
  EXPECT_EQ(compute_text_hash("abc"), 17224545590736200989ULL);
  // Four Hebrew letters are eight UTF-8 bytes, so the terminator falls into a second 8-byte word
  // of the hash.
  EXPECT_EQ(compute_text_hash("שלום"), 18350990279722762127ULL);
}

}  // namespace
}  // namespace kavlon::ui
