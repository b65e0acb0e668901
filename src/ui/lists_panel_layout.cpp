/*
 * Splits the centre cell into rectangles and picks the headings by language. Both looks share the
 * column and row split; the dark panel first takes off its frame, margins and title row, while
 * heritage leaves `panel_frame` and `title` at their defaults.
 */
#include "ui/lists_panel_layout.h"

#include "gui/layout.h"

namespace kavlon::ui {

ListHeadings list_headings(config::DisplayLanguage language) {
  if (language == config::DisplayLanguage::english) return {"Zmanim", "Tefillos", "Classes", "Today's Schedule"};
  return {"זמנים", "תפילות", "שיעורים", "לוח היום"};
}

CenterListsCells compute_center_lists_cells(gui::Rect cell, bool heritage, float s, gui::Vec2 gap,
                                            float min_section_height) {
  using gui::StripSize;
  CenterListsCells out;
  gui::Rect lists = cell;
  float left_fraction = 0.54f;
  float upper_fraction = 0.6f;
  if (!heritage) {
    out.panel_frame = cell.shrunk(kListsPanelOuter);
    const gui::Rect content = out.panel_frame.shrunk(kListsPanelInnerX, kListsPanelInnerY, kListsPanelInnerX, kListsPanelInnerY);
    const StripSize rows[] = {StripSize::fixed(30 * s), StripSize::remainder()};
    const auto v = gui::compute_strip(content, gui::Axis::vertical, rows, gap.y);
    out.title = v[0];
    lists = v[1];
    left_fraction = 0.57f;
    upper_fraction = 0.67f;
  }
  const StripSize cols[] = {StripSize::relative(left_fraction), StripSize::remainder()};
  const auto h = gui::compute_strip(lists, gui::Axis::horizontal, cols, gap.x);
  out.zmanim = h[0];
  const float column = h[1].height();
  float upper = upper_fraction * column;
  const float lower = column - upper - gap.y;
  const float m = min_section_height;
  // The minimum is applied only when the column can hold two such cells; otherwise the plain
  // fractions stand. With column 400, gap 8, fraction 0.6 and m 170, upper is 240 and lower 152,
  // so upper drops to 222 and lower becomes 170.
  if (column - gap.y >= 2 * m) {
    if (lower < m) upper = column - gap.y - m;
    if (upper < m) upper = m;
  }
  const StripSize right[] = {StripSize::fixed(upper), StripSize::remainder()};
  const auto r = gui::compute_strip(h[1], gui::Axis::vertical, right, gap.y);
  out.tefillos = r[0];
  out.classes = r[1];
  return out;
}

}  // namespace kavlon::ui
