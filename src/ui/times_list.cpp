#include "ui/times_list.h"

#include <algorithm>

#include "gui/fonts.h"
#include "text/unicode.h"
#include "text/visual.h"

namespace kavlon::ui {

namespace {

// Only the Hebrew block decides the alignment here; presentation forms alone draw as stored.
bool has_hebrew_block(std::string_view s) {
  for (char32_t cp : text::decode_utf8(s)) {
    if (cp >= 0x0590 && cp <= 0x05FF) return true;
  }
  return false;
}

}  // namespace

ListBody compute_list_body(const std::vector<data::TimeLabel>& rows, gui::Rect area, float s,
                           const SizedMeasureFn& measure) {
  ListBody out;
  if (rows.empty()) return out;
  out.area = area;
  const float n = static_cast<float>(rows.size());
  const float x0 = area.min.x;
  const float y0 = area.min.y;
  const float w = area.width();
  const float usable = area.height() - (n - 1) * s;
  const float r = std::max(std::max(usable, 1.0f) / n, 1.0f);
  float f = std::clamp(std::max(usable, 0.0f) / n - 2 * s, 6 * s, 16.5f * s);
  f = std::min(f, 0.76f * r);

  std::vector<std::string> visual_labels;
  visual_labels.reserve(rows.size());
  for (const data::TimeLabel& row : rows) visual_labels.push_back(text::visual(row.label));
  auto widest_time = [&](float size) {
    float tw = 0;
    for (const data::TimeLabel& row : rows) tw = std::max(tw, measure(gui::kMonospace, size, row.time));
    return tw;
  };
  for (int pass = 0; pass < 2; ++pass) {
    const float tw = widest_time(f);
    const float space = std::max(w - tw - 34 * s, 1.0f);
    float lw = 0;
    for (const std::string& l : visual_labels) lw = std::max(lw, measure(gui::kProportional, f, l));
    if (lw > space) f = std::max(f * space / lw, 4 * s);
  }
  const float tw = widest_time(f);
  out.row_height = r;
  out.size = f;
  out.time_width = tw;

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const data::TimeLabel& row = rows[i];
    const float top = y0 + static_cast<float>(i) * (r + s);
    const float bottom = top + r;
    const float cy = (top + bottom) / 2;
    ListRowDraw d;
    d.highlight = row.highlight;
    if (row.highlight) d.band = gui::Rect{{x0, top + 0.2f * s}, {x0 + w, bottom - 0.2f * s}};
    d.time = row.time;
    d.time_pos = {x0 + 16 * s + tw - measure(gui::kMonospace, f, row.time), cy - f / 2};
    if (has_hebrew_block(row.label)) {
      d.label = visual_labels[i];
      d.label_pos = {x0 + w - 8 * s - measure(gui::kProportional, f, d.label), cy - f / 2};
    } else {
      d.label = row.label;
      d.label_pos = {x0 + 26 * s + tw, cy - f / 2};
    }
    out.rows.push_back(std::move(d));
  }
  return out;
}

}  // namespace kavlon::ui
