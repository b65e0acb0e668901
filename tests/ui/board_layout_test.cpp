#include <gtest/gtest.h>

#include "ui/board.h"
#include "ui/scale.h"

namespace kavlon::ui {
namespace {

using std::chrono::seconds;

struct RowCase {
  const char* name;
  gui::Vec2 window;
  bool daily_thought;
  float s;
  // Expected heights: header, middle, optional (0 = hidden), bottom, status, ticker.
  float header, middle, optional, bottom, status, ticker;
};

// Worked out by hand: L = window height - 8, H = max(L - 68 s, 1), fractions by s, five
// points between rows, the bottom row takes what is left.
const RowCase kRows[] = {
    {"1280x720", {1280, 720}, false, 1.0f, 173.88f, 276.92f, 0, 173.2f, 42, 26},
    {"1280x720 optional", {1280, 720}, true, 1.0f, 161.0f, 231.84f, 103.04f, 123.12f, 42, 26},
    {"1920x1080 optional", {1920, 1080}, true, 1.45f, 243.35f, 350.424f, 155.744f, 198.882f, 60.9f, 37.7f},
    {"1920x1080", {1920, 1080}, false, 1.45f, 262.818f, 418.562f, 0, 272.02f, 60.9f, 37.7f},
    {"640x360", {640, 360}, false, 0.5f, 85.86f, 120.84f, 0, 91.3f, 21, 13},
    {"1600x900", {1600, 900}, true, 1.25f, 201.75f, 290.52f, 129.12f, 160.61f, 52.5f, 32.5f},
    {"1024x600 optional", {1024, 600}, true, 0.8f, 134.4f, 182.784f, 86.016f, 109.4f, 33.6f, 20.8f},
};

TEST(BoardLayout, RowHeightsAtEachScale) {
  for (const RowCase& c : kRows) {
    data::DisplayData d;
    d.show_daily_thought_panel = c.daily_thought;
    const BoardLayout l = compute_board_layout(c.window, d);
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(l.scale, c.s);
    EXPECT_EQ(l.board, (gui::Rect{{4, 4}, {c.window.x - 4, c.window.y - 4}}));
    EXPECT_NEAR(l.header.height(), c.header, 1e-3);
    EXPECT_NEAR(l.middle.height(), c.middle, 1e-3);
    EXPECT_EQ(l.optional.has_value(), c.optional > 0);
    if (l.optional) {
      EXPECT_NEAR(l.optional->height(), c.optional, 1e-3);
    }
    EXPECT_NEAR(l.bottom.height(), c.bottom, 1e-2);
    EXPECT_NEAR(l.status.height(), c.status, 1e-3);
    EXPECT_NEAR(l.ticker.height(), c.ticker, 1e-3);
    EXPECT_NEAR(l.ticker.max.y, c.window.y - 4, 1e-2);  // the rows fill the board exactly
    EXPECT_NEAR(l.middle.min.y - l.header.max.y, 5, 1e-4);
    EXPECT_EQ(l.header.width(), c.window.x - 8);
  }
}

TEST(BoardLayout, ScaleAndLimits) {
  EXPECT_FLOAT_EQ(compute_scale({3840, 2160}), 1.45f);
  EXPECT_FLOAT_EQ(compute_scale({1920, 720}), 1.0f);
  EXPECT_FLOAT_EQ(compute_scale({100, 50}), 0.5f);
  data::DisplayData d;
  const BoardLayout tiny = compute_board_layout({20, 20}, d);
  EXPECT_FLOAT_EQ(tiny.row_base, 1.0f);
  EXPECT_GE(tiny.bottom.height(), 0.0f);
  EXPECT_FLOAT_EQ(clamp_scroll_speed(5), 3.0f);
  EXPECT_FLOAT_EQ(clamp_scroll_speed(0.05f), 0.1f);
}

TEST(BoardLayout, OptionalRowSwitches) {
  data::DisplayData d;
  d.show_laws_and_customs_panel = true;
  d.laws_and_customs = "  \n ";
  EXPECT_FALSE(compute_board_layout({1280, 720}, d).optional_row);
  d.laws_and_customs = "הלכה";
  EXPECT_TRUE(compute_board_layout({1280, 720}, d).optional_row);
  d = {};
  d.show_daily_thought_panel = true;  // shows even with an empty text
  EXPECT_TRUE(compute_board_layout({1280, 720}, d).optional_row);
}

TEST(Overlays, CountdownTexts) {
  EXPECT_EQ(compute_countdown_text(seconds(300), config::DisplayLanguage::english), "Sof Zman Krias Shema in 05:00");
  EXPECT_EQ(compute_countdown_text(seconds(3600), config::DisplayLanguage::english), "Sof Zman Krias Shema in 60:00");
  EXPECT_EQ(compute_countdown_text(seconds(0), config::DisplayLanguage::english), "Sof Zman Krias Shema in 00:00");
  EXPECT_EQ(compute_countdown_text(seconds(-5), config::DisplayLanguage::english), "Sof Zman Krias Shema in 00:00");
  // Visual order: the time stays left to right on the left, the words reversed after it.
  EXPECT_EQ(compute_countdown_text(seconds(75), config::DisplayLanguage::hebrew), "01:15 דועב ש\"ק ןמז ףוס");
}

// The box stays 18 points down and centred unless it would cover the clock (6 points of
// clearance); then it moves the least distance up or down, staying on screen.
TEST(Overlays, CountdownBoxKeepsClearOfTheClock) {
  const gui::Vec2 window{1280, 720};
  const gui::Vec2 box{460, 54};  // from x 410 to 870
  struct Case {
    gui::Rect clock;
    float top;
  };
  const Case cases[] = {
      {gui::rect_xywh(500, 200, 280, 60), 18},  // well below the box
      {gui::rect_xywh(500, 78, 280, 60), 18},   // exactly 6 points below: clear
      {gui::rect_xywh(0, 10, 300, 60), 18},     // beside the box
      {gui::rect_xywh(500, 10, 280, 56), 72},   // heritage-like: no room above, just below it
      {gui::rect_xywh(500, 75, 280, 60), 15},   // 3 points up clear it; below would be 123 down
      {gui::rect_xywh(500, 44, 280, 64), 114},  // room above is 38 points: below
      {gui::Rect{}, 18},                        // no clock text
  };
  for (const Case& c : cases) {
    const gui::Rect r = compute_countdown_box(box, window, c.clock);
    EXPECT_FLOAT_EQ(r.min.y, c.top) << c.clock.min.x << "," << c.clock.min.y;
    EXPECT_FLOAT_EQ(r.min.x, 410);
    EXPECT_FLOAT_EQ(r.width(), 460);
    EXPECT_FLOAT_EQ(r.height(), 54);
    if (!c.clock.empty()) {
      EXPECT_TRUE(r.intersected(c.clock.shrunk(-kCountdownClearance)).empty());
    }
  }
}

TEST(Overlays, TestBannerTexts) {
  EXPECT_EQ(compute_test_banner_text(0, std::nullopt), std::nullopt);
  EXPECT_EQ(compute_test_banner_text(1, std::nullopt), "TEST: +1d");
  EXPECT_EQ(compute_test_banner_text(0, seconds(5)), "TEST: 00:00:05");
  EXPECT_EQ(compute_test_banner_text(-2, seconds(7 * 3600 + 30 * 60)), "TEST: -2d 07:30:00");
}

TEST(Overlays, FlashAlternatesRedAndWhite) {
  const gui::Color red{220, 0, 0, 55}, white{255, 255, 255, 35};
  struct Case {
    double t;
    float hz;
    gui::Color expected;
  };
  const Case cases[] = {
      {0.0, 2, red}, {0.49, 2, red}, {0.5, 2, white}, {1.0, 2, red}, {1.6, 2, white},
      {4.9, 0, red}, {5.0, 0, white}, {5.0, -3, white}, {10.0, 0.1f, red},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_flash_color(c.t, c.hz), c.expected) << c.t << " @" << c.hz;
  EXPECT_EQ(gui::to_premultiplied(red), (gui::Color{47, 0, 0, 55}));
}

}  // namespace
}  // namespace kavlon::ui
