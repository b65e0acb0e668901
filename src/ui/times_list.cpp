/*
 * Lays out a list of times and labels, with the times in a left column, Hebrew labels against the
 * right edge and other labels next to the times. compute_list_body picks one font size for the
 * whole list from each row's share of the height, shrinks it towards the widest label, and makes
 * the rows taller if the floor holds the size up. It then places the rows in input order and cuts
 * the labels that are still too wide.
 */
#include "ui/times_list.h"

#include <algorithm>

#include "base/utf8.h"
#include "gui/fonts.h"
#include "gui/layout.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"

namespace kavlon::ui {

namespace {

// Only the Hebrew block decides the alignment here; presentation forms alone draw as stored.
bool has_hebrew_block(std::string_view s) {
  for (char32_t cp : decode_utf8(s)) {
    if (cp >= 0x0590 && cp <= 0x05FF) return true;
  }
  return false;
}

}  // namespace

ListBody compute_list_body(const std::vector<data::TimeLabel>& rows, gui::Rect area, float s,
                           const SizedMeasureFn& measure, float floor) {
  ListBody out;
  if (rows.empty()) return out;
  out.area = area;
  const float n = static_cast<float>(rows.size());
  const float x0 = area.min.x;
  const float y0 = area.min.y;
  const float w = area.width();
  const float usable = area.height() - (n - 1) * s;
  float r = std::max(std::max(usable, 1.0f) / n, 1.0f);
  // With 10 rows in a height of 200 and s = 1, usable is 191 and the share 19.1; less 2 that is
  // 17.1, limited to 16.5.
  float f = std::clamp(std::max(usable, 0.0f) / n - 2 * s, 6 * s, 16.5f * s);
  f = std::max(std::min(f, kListTextToRow * r), floor);
  const float smallest = std::max(4 * s, floor);

  std::vector<std::string> visual_labels;
  visual_labels.reserve(rows.size());
  for (const data::TimeLabel& row : rows) visual_labels.push_back(text::visual(row.label));
  auto widest_time = [&](float size) {
    float tw = 0;
    for (const data::TimeLabel& row : rows) tw = std::max(tw, measure(gui::kMonospace, size, row.time));
    return tw;
  };
  // A smaller size also narrows the time column and so widens the space for labels, hence a second
  // pass with fresh measurements.
  for (int pass = 0; pass < 2; ++pass) {
    const float tw = widest_time(f);
    // The 34 s are 16 before the times, 10 between the columns and 8 after the labels; the
    // positions below use the same amounts.
    const float space = std::max(w - tw - 34 * s, 1.0f);
    float lw = 0;
    for (const std::string& l : visual_labels) lw = std::max(lw, measure(gui::kProportional, f, l));
    if (lw > space) f = std::max(f * space / lw, smallest);
  }
  const float tw = widest_time(f);
  // Text held up by the floor needs taller rows than the area's share (the same proportion of
  // text to row as the list keeps when it shrinks); the list then scrolls.
  if (f / kListTextToRow > r) r = compute_whole_rows_height(area.height(), f / kListTextToRow, s);
  out.row_height = r;
  out.gap = s;
  out.size = f;
  out.time_width = tw;
  out.content_height = n * r + (n - 1) * s;
  const float space = std::max(w - tw - 34 * s, 1.0f);
  auto measure_label = [&](std::string_view t) { return measure(gui::kProportional, f, t); };

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const data::TimeLabel& row = rows[i];
    const float top = y0 + static_cast<float>(i) * (r + s);
    const float bottom = top + r;
    const float cy = (top + bottom) / 2;
    const bool hebrew = has_hebrew_block(row.label);
    ListRowDraw d;
    d.highlight = row.highlight;
    if (row.highlight) d.band = gui::Rect{{x0, top + 0.2f * s}, {x0 + w, bottom - 0.2f * s}};
    d.time = row.time;
    // Right-aligned within the column, so that times of different lengths end at the same x.
    d.time_pos = {x0 + 16 * s + tw - measure(gui::kMonospace, f, row.time), cy - f / 2};
    if (measure_label(visual_labels[i]) > space) {
      // Cut in logical order and reordered afterwards, so that a Hebrew label loses its end and
      // not its beginning.
      const std::string cut = gui::truncate_to_width(row.label, space, measure_label);
      d.label = hebrew ? text::visual(cut) : cut;
    } else {
      d.label = hebrew ? visual_labels[i] : row.label;
    }
    if (hebrew) {
      d.label_pos = {x0 + w - 8 * s - measure_label(d.label), cy - f / 2};
    } else {
      d.label_pos = {x0 + 26 * s + tw, cy - f / 2};
    }
    out.rows.push_back(std::move(d));
  }
  return out;
}

}  // namespace kavlon::ui
