/*
 * Turns daily-study text into positioned lines ready to paint. compute_study_table splits the
 * source into rows, derives the gap and an even row height from the area, and shrinks the two font
 * sizes to that height. Only then does it set the column widths, because they depend on the final
 * label size. Each string is fitted to its column last and on its own, so a long line may end up
 * smaller than its neighbours. Rows are views into the source, which must stay alive until their
 * text is copied into StudyLine.
 */
#include "ui/study_table.h"

#include <algorithm>
#include <cmath>

#include "base/white_space.h"
#include "gui/fonts.h"
#include "gui/layout.h"
#include "text/unicode.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"

namespace kavlon::ui {

std::string_view study_heading(bool english) { return english ? "Daily Study" : "שיעורי לימוד"; }

float study_base_size(float s) { return s < 1.0f ? 14.0f * s : 18.0f * s; }

std::vector<StudyRow> compute_study_rows(std::string_view source) {
  std::vector<StudyRow> rows;
  const std::string_view t = trim_white_space(source);
  std::size_t pos = 0;
  // The last line sets pos to size + 1, which ends the loop. The test for empty is needed because
  // pos = 0 would pass the first condition on an empty text.
  while (pos <= t.size() && !t.empty()) {
    std::size_t nl = t.find('\n', pos);
    if (nl == std::string_view::npos) nl = t.size();
    const std::string_view line = trim_white_space(t.substr(pos, nl - pos));  // takes a '\r' along
    pos = nl + 1;
    if (line.empty()) continue;
    // Later colons stay in the text: "Shiur: 20:30" gives the label "Shiur" and the text "20:30".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      rows.push_back({{}, line});
    } else {
      rows.push_back({trim_white_space(line.substr(0, colon)), trim_white_space(line.substr(colon + 1))});
    }
  }
  return rows;
}

StudySizes compute_study_sizes(float f0, float row_height, const LineHeightFn& line_height, float floor) {
  StudySizes z{f0 + 2.0f, f0};
  const float label_floor = std::max(0.6f * f0, 5.0f);
  const float text_floor = std::max(0.55f * f0, 4.5f);
  const float target = 0.88f * row_height;
  for (int round = 0; round < 12; ++round) {
    const float m = std::max(line_height(z.label), line_height(z.text));
    if (m <= target) break;
    // The cap of 0.98 makes a round shrink by at least 2 % unless a limit holds the size. With f0
    // = 18, a row of 10 and lines as tall as their size, r is 0.44, but the limits hold the label
    // at 10.8 and the text at 9.9.
    const float r = std::clamp(target / m, 0.2f, 0.98f);
    z.label = std::max(z.label * r, label_floor);
    z.text = std::max(z.text * r, text_floor);
  }
  z.label = std::max(z.label, floor);
  z.text = std::max(z.text, floor);
  return z;
}

FittedLine compute_fitted_line(std::string_view logical, std::string_view family, float size, float max_width,
                               const SizedMeasureFn& measure, float floor) {
  const float mw = std::max(max_width, 1.0f);
  const bool hebrew = text::contains_hebrew(logical);
  FittedLine out;
  out.size = size;
  const float w = measure(family, size, logical);
  // The 0.98 leaves a small margin: size 20 measuring 200 in a width of 100 becomes 9.8.
  // min(floor, size) keeps a floor above the given size from enlarging the text.
  if (w > mw) out.size = std::max(size * std::clamp(0.98f * mw / w, 0.1f, 1.0f), std::min(floor, size));
  const float fitted_size = out.size;
  const std::string cut = gui::truncate_to_width(
      logical, mw, [&](std::string_view piece) { return measure(family, fitted_size, piece); });
  out.text = hebrew ? text::visual(cut) : cut;
  // Measured again on the string as drawn, because compute_study_table right-aligns Hebrew by this
  // width.
  out.width = measure(family, out.size, out.text);
  return out;
}

StudyTable compute_study_table(std::string_view source, gui::Rect area, float f0, const SizedMeasureFn& measure,
                               const LineHeightFn& line_height, float floor) {
  StudyTable table;
  const std::vector<StudyRow> rows = compute_study_rows(source);
  if (rows.empty()) {
    table.area = {area.min, area.min};
    return table;
  }
  const float n = static_cast<float>(rows.size());
  table.rows = rows.size();
  const float w1 = std::max(area.width(), 1.0f);
  const float h1 = std::max(area.height(), 1.0f);
  const float x0 = area.min.x;
  const float y0 = area.min.y;
  table.area = gui::rect_xywh(x0, y0, w1, h1);
  table.gap = f0 < 12.0f ? std::max(0.2f * f0, 1.0f) : std::clamp(0.33f * f0, 3.0f, 6.0f);
  // An even share of what the gaps leave: a height of 200 with 4 rows and a gap of 6 gives (200 -
  // 18) / 4 = 45.5.
  table.row_height = std::max(std::max(h1 - table.gap * (n - 1), 1.0f) / n, 1.0f);
  table.sizes = compute_study_sizes(f0, table.row_height, line_height, floor);
  const float fl = table.sizes.label;
  const float f = table.sizes.text;
  // Text held up by the floor needs taller rows (the taller line fills 0.88 of its row, as when
  // the sizes shrink to fit); the table then scrolls.
  const float needed = std::max(line_height(fl), line_height(f)) / 0.88f;
  if (needed > table.row_height) table.row_height = compute_whole_rows_height(h1, needed, table.gap);
  table.content_height = n * table.row_height + (n - 1) * table.gap;

  float widest_label = 0;
  for (const StudyRow& r : rows) {
    if (r.label.empty()) continue;
    widest_label = std::max(widest_label, measure(gui::kProportional, fl, text::visual(r.label)));
  }
  const float gap_c = std::clamp(w1 - 1.0f, 0.0f, 10.0f);
  const float avail = std::max(w1 - gap_c, 1.0f);
  const float lmax = std::max(std::min(0.4f * w1, 0.5f * avail), 0.5f);
  const float lmin = std::min(lmax, 90.0f);
  // lmin exceeds neither lmax nor upper, as std::clamp requires of its bounds. For a width of 400,
  // avail is 390 and the label limits are 90 and 160, so a widest label of 120.3 gives lw = 121
  // and tw = 269.
  const float upper = std::min(lmax, std::max(lmin, avail - 140.0f));
  const float lw = std::clamp(std::ceil(widest_label), lmin, upper);
  const float tw = std::max(avail - lw, 1.0f);
  table.label_width = lw;
  table.text_width = tw;

  auto place = [&](std::string_view logical, std::string_view family, float size, float max_width, float left,
                   float right, float cy, gui::Rect clip) {
    const bool hebrew = text::contains_hebrew(logical);
    FittedLine fl_line = compute_fitted_line(logical, family, size, max_width, measure, floor);
    // The side is chosen per string, so a Hebrew label can stand beside a left-aligned text.
    const float x = hebrew ? right - fl_line.width : left;
    const float h = line_height(fl_line.size);
    table.lines.push_back({std::move(fl_line.text), std::string(family), fl_line.size, {x, cy - h / 2}, clip});
  };

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float top = y0 + static_cast<float>(i) * (table.row_height + table.gap);
    const float bottom = top + table.row_height;
    const float cy = (top + bottom) / 2;
    const gui::Rect clip{{x0, top}, {x0 + w1, bottom}};
    const StudyRow& r = rows[i];
    if (r.label.empty()) {
      // Without a label the text takes the whole width, label column included.
      place(r.text, gui::kProportional, f, w1, x0, x0 + w1, cy, clip);
      continue;
    }
    place(r.text, gui::kProportional, f, tw, x0, x0 + tw, cy, clip);
    place(r.label, gui::kBold, fl, lw, x0 + tw + 10, x0 + tw + 10 + lw, cy, clip);
  }
  return table;
}

}  // namespace kavlon::ui
