#include "ui/times_list.h"

#include <gtest/gtest.h>

#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/lists_panel_layout.h"

namespace kavlon::ui {
namespace {

float chars(std::string_view s) {
  float n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
// Monospace characters are 0.6 of the size wide, proportional ones 0.5.
const SizedMeasureFn kMeasure = [](std::string_view family, float size, std::string_view t) {
  return chars(t) * size * (family == gui::kMonospace ? 0.6f : 0.5f);
};

data::TimeLabel row(const char* time, const char* label, bool hl = false) {
  data::TimeLabel r;
  r.time = time;
  r.label = label;
  r.highlight = hl;
  return r;
}

TEST(TimesList, EmptyListDrawsNothing) {
  EXPECT_TRUE(compute_list_body({}, gui::rect_xywh(0, 0, 300, 300), 1, kMeasure).rows.empty());
}

TEST(TimesList, TextSizeFollowsTheRowsAndTheWidestLabel) {
  struct Case {
    int n;
    float h;
    float w;
    const char* label;
    float s;
    float expected;
  };
  const Case cases[] = {
      {1, 500, 400, "a", 1, 16.5f},                 // one tall row: capped at 16.5 s
      {1, 500, 400, "a", 1.45f, 16.5f * 1.45f},
      {4, 100, 400, "a", 1, 16.5f},                 // usable 97: 24.25 - 2 → 16.5
      {4, 40, 400, "a", 1, 7.03f},                  // 9.25 - 2 = 7.25, but row 9.25 × 0.76 = 7.03
      {10, 50, 400, "a", 1, 0.76f * 4.1f},          // rows below ~7.9: under the 6 s floor
      // 40-character label: 20 × f wide; w 300, times "10:45" at f: fits after two passes
      {1, 500, 300, "0123456789012345678901234567890123456789", 1, 0},
      {1, 500, 60, "0123456789012345678901234567890123456789", 1, 4.0f},  // never below 4 s
  };
  for (const Case& c : cases) {
    std::vector<data::TimeLabel> rows(c.n, row("10:45", c.label));
    const ListBody b = compute_list_body(rows, gui::rect_xywh(0, 0, c.w, c.h), c.s, kMeasure);
    if (c.expected > 0) {
      EXPECT_NEAR(b.size, c.expected, 1e-3) << c.n << " " << c.h;
    } else {
      // The label column (w - tw - 34) holds the 40-character label.
      EXPECT_LE(chars(c.label) * b.size * 0.5f, c.w - b.time_width - 34 + 1e-3);
      EXPECT_LT(b.size, 16.5f);
    }
  }
}

// The readable floor: sizes above it stay as the rows make them; below it the text is held
// at the floor, rows grow to carry it and the list runs past the area, to be scrolled. The
// view then holds a whole number of rows.
TEST(TimesList, ReadableFloorHoldsTheSizeAndRowsOverflowInWholeRows) {
  struct Case {
    int n;
    float h;
    float floor;
    float size;
    float row_height;
  };
  const Case cases[] = {
      {4, 100, 10, 16.5f, 24.25f},           // 16.5 s is above the floor: the rows fill the area
      {4, 100, 24, 24, 32.6667f},            // rows of 24 / 0.76 = 31.6: three fill 100 (two gaps of 1)
      {10, 50, 24, 24, 50},                  // one row at a time, as high as the area
      {2, 30, 24, 24, 31.5789f},             // area lower than one row: rows just hold the text
  };
  for (const Case& c : cases) {
    std::vector<data::TimeLabel> rows(c.n, row("10:45", "a"));
    const ListBody b = compute_list_body(rows, gui::rect_xywh(0, 0, 400, c.h), 1, kMeasure, c.floor);
    EXPECT_NEAR(b.size, c.size, 1e-3) << c.n << " " << c.h << " " << c.floor;
    EXPECT_NEAR(b.row_height, c.row_height, 1e-3) << c.n << " " << c.h << " " << c.floor;
    EXPECT_NEAR(b.content_height, c.n * b.row_height + (c.n - 1), 1e-3);
    EXPECT_NEAR(b.rows.back().time_pos.y + b.size / 2, (c.n - 0.5f) * b.row_height + (c.n - 1), 1e-3);
  }
}

// A label too wide for its column at the floor keeps the floor and ends in "…"; a Hebrew one
// loses its logical end and is still right-aligned.
TEST(TimesList, LabelsTooWideAtTheFloorAreCut) {
  const std::vector<data::TimeLabel> rows = {row("10:45", "0123456789012345678901234567890123456789"),
                                             row("9:00", "אבגדהוזחטיכלמנסעפצקרשת אבגדהוזחטיכלמנסעפצקרשת")};
  const float s = 1;
  const ListBody b = compute_list_body(rows, gui::rect_xywh(0, 0, 300, 400), s, kMeasure, 24);
  ASSERT_EQ(b.rows.size(), 2u);
  EXPECT_FLOAT_EQ(b.size, 24);
  const float space = 300 - b.time_width - 34 * s;
  for (const ListRowDraw& d : b.rows) {
    EXPECT_LE(chars(d.label) * 0.5f * b.size, space + 1e-3) << d.label;
    EXPECT_NE(d.label.find("\u2026"), std::string::npos) << d.label;
  }
  EXPECT_EQ(b.rows[0].label.rfind("0123", 0), 0u);
  EXPECT_NE(b.rows[1].label.find(text::visual("אבגד")), std::string::npos);  // its start survives
  EXPECT_FLOAT_EQ(b.rows[1].label_pos.x + chars(b.rows[1].label) * 0.5f * b.size, 300 - 8 * s);
}

TEST(TimesList, ColumnsAlignmentAndHighlight) {
  const std::vector<data::TimeLabel> rows = {row("6:05", "נץ החמה"), row("10:45", "Mincha", true),
                                             row("9:00", "\uFB2A\uFB2B")};
  const gui::Rect area = gui::rect_xywh(100, 50, 400, 93);  // three rows of 30 and two gaps of 1.5
  const float s = 1.5f;
  const ListBody b = compute_list_body(rows, area, s, kMeasure);
  ASSERT_EQ(b.rows.size(), 3u);
  const float f = b.size;
  EXPECT_FLOAT_EQ(b.row_height, 30);
  EXPECT_FLOAT_EQ(b.time_width, 5 * 0.6f * f);  // the widest time, "10:45"
  for (const ListRowDraw& d : b.rows) {  // times right-aligned in one column
    EXPECT_FLOAT_EQ(d.time_pos.x + chars(d.time) * 0.6f * f, 100 + 16 * s + b.time_width);
  }
  // Hebrew label in visual order, right edge 8 s from the area's right edge.
  EXPECT_EQ(b.rows[0].label, text::visual("נץ החמה"));
  EXPECT_FLOAT_EQ(b.rows[0].label_pos.x + chars(b.rows[0].label) * 0.5f * f, 500 - 8 * s);
  // Other labels (presentation forms only included) as stored, left at 26 s + tw.
  EXPECT_FLOAT_EQ(b.rows[1].label_pos.x, 100 + 26 * s + b.time_width);
  EXPECT_EQ(b.rows[2].label, "\uFB2A\uFB2B");
  EXPECT_FLOAT_EQ(b.rows[2].label_pos.x, 100 + 26 * s + b.time_width);
  // Only the highlighted row has a band, inset 0.2 s, across the whole area.
  EXPECT_FALSE(b.rows[0].band);
  ASSERT_TRUE(b.rows[1].band);
  EXPECT_FLOAT_EQ(b.rows[1].band->min.y, 50 + 31.5f + 0.3f);
  EXPECT_FLOAT_EQ(b.rows[1].band->max.y, 50 + 31.5f + 30 - 0.3f);
  EXPECT_FLOAT_EQ(b.rows[1].band->width(), 400);
  // Rows centred on their centre line.
  EXPECT_FLOAT_EQ(b.rows[2].time_pos.y + f / 2, 50 + 2 * 31.5f + 15);
}

TEST(CenterLists, HeadingsAndCells) {
  EXPECT_EQ(list_headings(config::DisplayLanguage::english).title, "Today's Schedule");
  EXPECT_EQ(list_headings(config::DisplayLanguage::hebrew).classes, "שיעורים");
  const gui::Vec2 gap{8, 5};
  const CenterListsCells h = compute_center_lists_cells(gui::rect_xywh(0, 0, 600, 300), true, 1, gap);
  EXPECT_FLOAT_EQ(h.zmanim.width(), 324);
  EXPECT_FLOAT_EQ(h.tefillos.width(), 268);
  EXPECT_FLOAT_EQ(h.tefillos.height(), 180);
  EXPECT_FLOAT_EQ(h.classes.height(), 115);
  const CenterListsCells o = compute_center_lists_cells(gui::rect_xywh(0, 0, 600, 300), false, 1, gap);
  // Content: 600 - 6 - 32 = 562 wide, 300 - 6 - 24 = 270 high; title 30, lists 235.
  EXPECT_FLOAT_EQ(o.title.height(), 30);
  EXPECT_FLOAT_EQ(o.zmanim.width(), 0.57f * 562);
  EXPECT_FLOAT_EQ(o.tefillos.height(), 0.67f * 235);
  EXPECT_FLOAT_EQ(o.zmanim.min.y, 3 + 12 + 30 + 5);
}

// The classes cell (0.33 of a 235-point column, less a gap: 72.55) is raised to the height a
// section needs for one readable row, taken from the tefillos cell; a column too low for two
// such cells keeps the fractions.
TEST(CenterLists, EachSectionHoldsOneReadableRow) {
  const gui::Vec2 gap{8, 5};
  const gui::Rect cell = gui::rect_xywh(0, 0, 600, 300);
  const CenterListsCells raised = compute_center_lists_cells(cell, false, 1, gap, 100);
  EXPECT_FLOAT_EQ(raised.classes.height(), 100);
  EXPECT_FLOAT_EQ(raised.tefillos.height(), 130);
  EXPECT_FLOAT_EQ(raised.classes.max.y, raised.zmanim.max.y);
  const CenterListsCells kept = compute_center_lists_cells(cell, false, 1, gap, 120);
  EXPECT_NEAR(kept.tefillos.height(), 0.67f * 235, 1e-3);
  const CenterListsCells plenty = compute_center_lists_cells(cell, true, 1, gap, 50);  // 115 already
  EXPECT_FLOAT_EQ(plenty.classes.height(), 115);
}

}  // namespace
}  // namespace kavlon::ui
