#include "ui/heritage_layout.h"

#include <gtest/gtest.h>

#include "ui/theme.h"

namespace kavlon::ui {
namespace {

TEST(Heritage, DateHeading) {
  struct Case {
    const char* holiday;
    const char* parsha;
    const char* expected;
  };
  for (const Case& c : {Case{"חנוכה", "וישב", "חנוכה \u2022 וישב"}, Case{"", " וישב ", "וישב"}, Case{"  ", "", ""},
                        Case{"פורים", "", "פורים"}}) {
    data::DisplayData d;
    d.holiday = c.holiday;
    d.parsha = c.parsha;
    EXPECT_EQ(date_heading_he(d), c.expected);
  }
}

TEST(Heritage, DateCardRowsAt300By100) {
  const DateCardRows r = compute_date_card_rows(gui::rect_xywh(0, 0, 300, 100), 1, [](float z) { return z * 2; });
  EXPECT_FLOAT_EQ(r.gap, 3);
  EXPECT_NEAR(r.row_height, 31.333f, 1e-3);
  EXPECT_NEAR(r.sizes[0], 24.44f, 1e-2);  // 42 fits (84 ≤ 300), capped at 0.78 r
  EXPECT_NEAR(r.sizes[1], 24.44f, 1e-2);
  EXPECT_FLOAT_EQ(r.sizes[2], 21);
  EXPECT_NEAR(r.boxes[2].min.y, 2 * (31.333f + 3), 1e-3);
  // A heading too wide at every size is drawn at 8 s (or 0.78 r when smaller).
  const DateCardRows tall = compute_date_card_rows(gui::rect_xywh(0, 0, 300, 300), 1, [](float) { return 1e6f; });
  EXPECT_FLOAT_EQ(tall.sizes[0], 8);
}

TEST(Heritage, ClockShapesAt600By200) {
  const ClockShapes c = compute_clock_shapes(gui::rect_xywh(0, 0, 600, 200), 1);
  EXPECT_FLOAT_EQ(c.clock_center.x, 300);
  EXPECT_NEAR(c.clock_center.y, 24.6f, 1e-4);
  EXPECT_NEAR(c.clock_size, 38.88f, 1e-4);
  EXPECT_NEAR(c.detail_area.min.x, 19, 1e-4);
  EXPECT_NEAR(c.detail_area.min.y, 50.52f, 1e-4);
  EXPECT_NEAR(c.detail_area.max.x, 581, 1e-4);
  EXPECT_NEAR(c.detail_area.max.y, 189, 1e-4);
  EXPECT_NEAR(c.left_peak[1].x, 81, 1e-4);  // L + t, t = 78
  EXPECT_NEAR(c.body.min.y, 3 + 0.72f * 54, 1e-4);
}

TEST(Heritage, DetailLines) {
  const ThemePalette palette = compute_palette(config::ThemePreset::heritage);
  data::DisplayData d;
  d.weekday_he = "חמישי";
  d.sof_zman_shema_countdown = std::chrono::seconds(125);
  d.shabbat_ends_line = "   ";
  d.rosh_chodesh_line = "ראש חודש טבת";
  // Weekday alone fills the area (countdown flag off, other lines blank but Rosh Chodesh).
  auto lines = compute_clock_detail_lines(d, false, 1, gui::rect_xywh(0, 0, 200, 100), palette);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].color, palette.accent);
  EXPECT_FLOAT_EQ(lines[0].size, 23);
  lines = compute_clock_detail_lines(d, true, 1, gui::rect_xywh(0, 0, 200, 30), palette);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "סזק\"ש בעוד 02:05");
  EXPECT_EQ(lines[1].color, (gui::Color{255, 127, 115, 255}));
  EXPECT_NEAR(lines[0].size, 0.78f * (28.0f / 3), 1e-4);
  EXPECT_EQ(compute_detail_countdown_text(std::chrono::seconds(6000)), "סזק\"ש בעוד 100:00");
  // An empty weekday still takes its row; the 4 s floor holds in a tiny area.
  data::DisplayData e;
  lines = compute_clock_detail_lines(e, true, 1, gui::rect_xywh(0, 0, 200, 2), palette);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].size, 4);
}

}  // namespace
}  // namespace kavlon::ui

#include "ui/masthead_sections.h"

namespace kavlon::ui {
namespace {

TEST(Masthead, HeadingShrinksInStepsOfTwoDownTo16s) {
  struct Case {
    float per_point;  // heading width per point of size
    float width;
    float s;
    float expected;
  };
  const Case cases[] = {
      {5, 300, 1, 46},        // 230 fits at once
      {10, 300, 1, 30},       // 460 ... 300 at 30
      {100, 300, 1, 16},      // never fits: drawn at 16 s, cut with "…"
      {10, 300, 0.5f, 23},    // starts at 23, fits
      {10, 5, 1, 16},         // max(width, 10) = 10
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(compute_masthead_heading_size(c.s, c.width, [&](float z) { return z * c.per_point; }), c.expected)
        << c.per_point << " " << c.width;
  }
}

}  // namespace
}  // namespace kavlon::ui
