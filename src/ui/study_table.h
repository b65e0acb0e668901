#pragma once
// The daily-study card's table: "label: text" lines turned into rows, a label column on the
// right and a text column on the left, with one label size and one text size shrunk together
// until the rows fit the card's height, but never below a readable floor: rows that then do
// not fit run past the area's bottom and the painter scrolls them. Pure: the painter only
// walks StudyTable::lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "ui/header_fit.h"

namespace kavlon::ui {

// "שיעורי לימוד" / "Daily Study" (logical order).
std::string_view study_heading(bool english);

// Base text size: 14 s below s = 1, else 18 s (the step at 1 is abrupt by design).
float study_base_size(float s);

struct StudyRow {
  std::string_view label;  // empty: a full-width row
  std::string_view text;
};

// Rows of the trimmed text: one per line that is not blank; a line with a colon splits at its
// first colon (both sides trimmed), a line without one is all text. Slices of `text`.
std::vector<StudyRow> compute_study_rows(std::string_view text);

// Line height of one line at a size; the toolkit's lines are exactly as tall as their size.
using LineHeightFn = std::function<float(float size)>;

struct StudySizes {
  float label = 0;
  float text = 0;
};
// Label size from f0 + 2 and text size from f0, shrunk by one factor per round (at most 12)
// until the taller line fits 0.88 of the row height, each never below its own lower limit;
// then each raised to `floor` when below it.
StudySizes compute_study_sizes(float f0, float row_height, const LineHeightFn& line_height, float floor = 0);

// One line of text laid out to fit a width: shrunk (to at least 0.1 of its size) and, still
// too wide, cut at a character with "…".
struct FittedLine {
  std::string text;  // as drawn (visual order for Hebrew)
  float size = 0;
  float width = 0;
};
// `logical` is cut at its logical end before it is reordered, so a Hebrew line keeps its start.
// The size never shrinks below `floor` (nor below 0.1 of `size`).
FittedLine compute_fitted_line(std::string_view logical, std::string_view family, float size, float max_width,
                               const SizedMeasureFn& measure, float floor = 0);

struct StudyLine {
  std::string text;    // as drawn
  std::string family;  // proportional for texts, "bold" for labels
  float size = 0;
  gui::Vec2 pos;       // top left
  gui::Rect clip;      // the row's rectangle
};

struct StudyTable {
  gui::Rect area;  // W1 × H1 from the area's top left: allocated whole
  float content_height = 0;  // all rows and the gaps between them; above area's height: scroll
  std::size_t rows = 0;
  float row_height = 0;
  float gap = 0;
  StudySizes sizes;
  float label_width = 0;  // lw
  float text_width = 0;   // tw
  std::vector<StudyLine> lines;  // per row: its text, then its label
};

// The table for `text` in `area` with base size f0 and no text below `floor` points (0: the
// table's own lower limits only). Rows are at least their share of the area and as high as
// their text needs. Line positions and clips are as if not scrolled. An empty or blank text
// gives no lines and an empty area.
StudyTable compute_study_table(std::string_view text, gui::Rect area, float f0, const SizedMeasureFn& measure,
                               const LineHeightFn& line_height, float floor = 0);

}  // namespace kavlon::ui
