#include "ui/study_table.h"

#include <gtest/gtest.h>

#include "gui/fonts.h"

namespace kavlon::ui {
namespace {

// Each code point is half the size wide; lines are as tall as their size.
float chars(std::string_view s) {
  float n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
const SizedMeasureFn kMeasure = [](std::string_view, float size, std::string_view t) { return chars(t) * size * 0.5f; };
const LineHeightFn kLineHeight = [](float size) { return size; };

TEST(StudyRows, SplitAtTheFirstColon) {
  const auto rows = compute_study_rows("\n  חומש: פרשת נח: שני  \r\n\n   \r\n: full width\nlabel only:\nno colon here\r\n");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].label, "חומש");
  EXPECT_EQ(rows[0].text, "פרשת נח: שני");
  EXPECT_EQ(rows[1].label, "");
  EXPECT_EQ(rows[1].text, "full width");
  EXPECT_EQ(rows[2].label, "label only");
  EXPECT_EQ(rows[2].text, "");
  EXPECT_EQ(rows[3].label, "");
  EXPECT_EQ(rows[3].text, "no colon here");
  EXPECT_TRUE(compute_study_rows(" \n\t\r\n").empty());
}

TEST(StudyTable, BaseSizeAndGap) {
  struct Case {
    float s, f0, gap;
  };
  for (const Case& c : {Case{0.99f, 13.86f, 4.5738f}, Case{1, 18, 5.94f}, Case{0.5f, 7, 1.4f}, Case{1.45f, 26.1f, 6}}) {
    EXPECT_NEAR(study_base_size(c.s), c.f0, 1e-4) << c.s;
    const StudyTable t = compute_study_table("a\nb", gui::rect_xywh(0, 0, 500, 400), study_base_size(c.s), kMeasure, kLineHeight);
    EXPECT_NEAR(t.gap, c.gap, 1e-4) << c.s;
  }
  EXPECT_EQ(study_heading(true), "Daily Study");
  EXPECT_EQ(study_heading(false), "שיעורי לימוד");
}

TEST(StudyTable, FewRowsKeepTheirSizesAndSpreadOverTheHeight) {
  const StudyTable t = compute_study_table("a: b\nc: d", gui::rect_xywh(10, 20, 600, 300), 18, kMeasure, kLineHeight);
  EXPECT_FLOAT_EQ(t.sizes.label, 20);
  EXPECT_FLOAT_EQ(t.sizes.text, 18);
  EXPECT_FLOAT_EQ(t.row_height, (300 - 5.94f) / 2);
  EXPECT_EQ(t.area, gui::rect_xywh(10, 20, 600, 300));
  // The last row ends at the body's bottom edge.
  EXPECT_NEAR(t.lines.back().clip.max.y, 320, 1e-3);
}

TEST(StudyTable, ManyRowsShrinkBothSizesByOneFactorDownToTheFloors) {
  // Row height 10: target 8.8. 20 and 18 shrink together until the label floor (10.8) holds.
  const StudySizes z = compute_study_sizes(18, 10, kLineHeight);
  EXPECT_FLOAT_EQ(z.label, 10.8f);
  EXPECT_FLOAT_EQ(z.text, 9.9f);
  // A moderate squeeze: one round of 0.88 × 30 / 20.
  const StudySizes one = compute_study_sizes(18, 20, kLineHeight);
  EXPECT_NEAR(one.label, 17.6f, 1e-4);
  EXPECT_NEAR(one.text, 18 * 0.88f, 1e-4);
  // Never more than 12 rounds at the 0.98 limit.
  int calls = 0;
  const LineHeightFn slow = [&](float size) {
    ++calls;
    return size * 1.01f;
  };
  compute_study_sizes(18, 20.3f, slow);
  EXPECT_LE(calls, 24);
}

// The readable floor: sizes above it are kept; below it both sizes are held at the floor, rows
// grow so the taller line fills 0.88 of its row, a whole number of rows fills the area and
// the rest runs past it, to be scrolled.
TEST(StudyTable, ReadableFloorHoldsTheSizesAndRowsOverflowInWholeRows) {
  struct Case {
    int rows;
    float h;
    float floor;
    float label, text, row_height;
  };
  const Case cases[] = {
      {2, 300, 12, 20, 18, (300 - 5.94f) / 2},     // the card's own sizes are above the floor
      {8, 200, 24, 24, 24, (200 - 5 * 5.94f) / 6},  // rows of 24 / 0.88 = 27.3: six fill 200
      {2, 20, 24, 24, 24, 24 / 0.88f},             // an area lower than one row
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.rows; ++i) text += "label: text\n";
    const StudyTable t = compute_study_table(text, gui::rect_xywh(0, 0, 600, c.h), 18, kMeasure, kLineHeight, c.floor);
    EXPECT_NEAR(t.sizes.label, c.label, 1e-3) << c.rows << " " << c.h;
    EXPECT_NEAR(t.sizes.text, c.text, 1e-3) << c.rows << " " << c.h;
    EXPECT_NEAR(t.row_height, c.row_height, 1e-3) << c.rows << " " << c.h;
    EXPECT_NEAR(t.content_height, c.rows * t.row_height + (c.rows - 1) * 5.94f, 1e-3);
    for (const StudyLine& l : t.lines) EXPECT_GE(l.size, c.floor);
  }
  // A text too wide for its column shrinks no further than the floor, then ends in "…".
  const FittedLine f = compute_fitted_line(std::string(200, 'x'), gui::kProportional, 24, 100, kMeasure, 24);
  EXPECT_FLOAT_EQ(f.size, 24);
  EXPECT_LE(f.width, 100);
  EXPECT_EQ(f.text.substr(f.text.size() - 3), "\u2026");
}

TEST(StudyTable, ColumnsAndAlignment) {
  // Width 600: avail 590, lmax = min(240, 295) = 240, lmin 90.
  const StudyTable t = compute_study_table("רמב\"ם: הלכות\nTanya: ch. 5\nno label row\nשורה מלאה", gui::rect_xywh(0, 0, 600, 400), 18,
                                           kMeasure, kLineHeight);
  EXPECT_FLOAT_EQ(t.label_width, 90);  // widest label (Tanya, 5 × 10) is below lmin
  EXPECT_FLOAT_EQ(t.text_width, 500);
  ASSERT_EQ(t.lines.size(), 6u);
  // Hebrew text right edge at tw; Hebrew label right edge at tw + 10 + lw.
  EXPECT_FLOAT_EQ(t.lines[0].pos.x + chars(t.lines[0].text) * t.lines[0].size * 0.5f, 500);
  EXPECT_EQ(t.lines[1].family, gui::kBold);
  EXPECT_FLOAT_EQ(t.lines[1].pos.x + chars(t.lines[1].text) * t.lines[1].size * 0.5f, 600);
  // English text at the left edge, English label at the label column's start.
  EXPECT_FLOAT_EQ(t.lines[2].pos.x, 0);
  EXPECT_FLOAT_EQ(t.lines[3].pos.x, 510);
  // Full-width rows: English left at x0, Hebrew right at x0 + W1.
  EXPECT_FLOAT_EQ(t.lines[4].pos.x, 0);
  EXPECT_FLOAT_EQ(t.lines[5].pos.x + chars(t.lines[5].text) * t.lines[5].size * 0.5f, 600);
  // Vertically centred on the row.
  EXPECT_FLOAT_EQ(t.lines[2].pos.y + t.lines[2].size / 2, t.lines[2].clip.center().y);

  // A long label widens the column for every row, up to lmax.
  const StudyTable wide = compute_study_table(std::string("a: x\n") + std::string(60, 'L') + ": y",
                                              gui::rect_xywh(0, 0, 600, 400), 18, kMeasure, kLineHeight);
  EXPECT_FLOAT_EQ(wide.label_width, 240);
  // Room for 140 points of text wins over the label when lmin allows: width 300 → upper 150.
  const StudyTable narrow = compute_study_table(std::string(30, 'L') + ": y", gui::rect_xywh(0, 0, 300, 400), 18,
                                                kMeasure, kLineHeight);
  EXPECT_FLOAT_EQ(narrow.label_width, 120);  // lmax = min(120, 145)
}

TEST(StudyTable, PresentationFormsCountAsHebrew) {
  const StudyTable t = compute_study_table("\uFB2A\uFB2B: x", gui::rect_xywh(0, 0, 600, 100), 18, kMeasure, kLineHeight);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_FLOAT_EQ(t.lines[1].pos.x + chars(t.lines[1].text) * t.lines[1].size * 0.5f, 600);
}

TEST(FittedLine, ShrinksThenCutsWithAnEllipsis) {
  // 10 characters at 20 → 100 wide in 50: shrunk by 0.49.
  const FittedLine a = compute_fitted_line("abcdefghij", gui::kProportional, 20, 50, kMeasure);
  EXPECT_NEAR(a.size, 9.8f, 1e-4);
  EXPECT_EQ(a.text, "abcdefghij");
  // 200 characters: the factor stops at 0.1 and the line is cut.
  const FittedLine b = compute_fitted_line(std::string(200, 'x'), gui::kProportional, 20, 50, kMeasure);
  EXPECT_FLOAT_EQ(b.size, 2);
  EXPECT_LE(b.width, 50);
  EXPECT_EQ(b.text.substr(b.text.size() - 3), "\u2026");
  // A Hebrew line loses its logical end: the first word survives (drawn at the right).
  const FittedLine h = compute_fitted_line("אבג " + std::string(400, 'x'), gui::kProportional, 20, 30, kMeasure);
  EXPECT_NE(h.text.find("גבא"), std::string::npos);
}

}  // namespace
}  // namespace kavlon::ui
