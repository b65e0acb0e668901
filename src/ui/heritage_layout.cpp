/*
 * Computes the texts, sizes and shapes of the heritage cards as plain values, leaving only the
 * painting to the drawing code. Sizes grow with the scale s but are also capped by the room
 * available, so a small cell gets smaller type. In the two row layouts, lower bounds keep row
 * heights positive even when the area has no height.
 */
#include "ui/heritage_layout.h"

#include <algorithm>
#include <cstdio>

#include "base/white_space.h"
#include "gui/geometry.h"
#include "ui/header_fit.h"

namespace kavlon::ui {

std::string date_heading_he(const data::DisplayData& data) {
  const std::string_view holiday = trim_white_space(data.holiday);
  const std::string_view parsha = trim_white_space(data.parsha);
  if (!holiday.empty() && !parsha.empty()) return std::string(holiday) + " \u2022 " + std::string(parsha);
  return std::string(holiday.empty() ? parsha : holiday);
}

std::string compute_detail_countdown_text(std::chrono::seconds countdown) {
  const long long c = countdown.count();
  char buf[64];
  // Both parts are clamped, so a countdown that has run out shows 00:00: for -5 seconds the
  // remainder is -5 and becomes 0. Hours are not split off, so 3725 seconds gives 62:05.
  std::snprintf(buf, sizeof buf, "סזק\"ש בעוד %02lld:%02lld", std::max(c / 60, 0LL), std::max(c % 60, 0LL));
  return buf;
}

std::vector<DetailLine> compute_clock_detail_lines(const data::DisplayData& data, bool show_countdown, float s,
                                                   gui::Rect area, const ThemePalette& palette) {
  std::vector<DetailLine> lines;
  lines.push_back({data.weekday_he, gui::scale_premultiplied(palette.feature_text, 0.82f), 23 * s, {}});
  if (show_countdown && data.sof_zman_shema_countdown) {
    lines.push_back({compute_detail_countdown_text(*data.sof_zman_shema_countdown), kDetailCountdownColor, 22 * s, {}});
  }
  // Blank lines are dropped before the height is divided, so the remaining rows share the space
  // they would have taken.
  auto add = [&](const std::string& t, gui::Color c, float base) {
    const std::string_view trimmed = trim_white_space(t);
    if (!trimmed.empty()) lines.push_back({std::string(trimmed), c, base, {}});
  };
  add(data.mevarchim_line, palette.feature_text, 19 * s);
  add(data.shabbat_ends_line, palette.feature_text, 19 * s);
  add(data.candle_lighting_line, palette.feature_text, 19 * s);
  add(data.pirkei_avot_line, palette.feature_text, 19 * s);
  add(data.rosh_chodesh_line, palette.feature_accent, 23 * s);

  // The weekday line is added unconditionally, so n is at least 1 and the division below cannot
  // meet zero.
  const float n = static_cast<float>(lines.size());
  const float w = std::max(area.width(), 1.0f);
  const float g = std::max(s, 0.5f);
  // What is left after the n - 1 gaps is shared equally. With s = 1, a height of 104 and five
  // lines, g is 1 and r is (104 - 4) / 5 = 20.
  const float r = std::max(std::max(std::max(area.height(), 1.0f) - g * (n - 1), 1.0f) / n, 1.0f);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DetailLine& l = lines[i];
    // For rows of 20 points the cap is 15.6, so a 23-point line shrinks to that. The floor of 4 s
    // is applied last and wins even where the row is lower than the text.
    l.size = std::max(std::min(l.size, 0.78f * r), 4 * s);
    l.box = gui::rect_xywh(area.min.x, area.min.y + static_cast<float>(i) * (r + g), w, r);
  }
  return lines;
}

ClockShapes compute_clock_shapes(gui::Rect cell, float s) {
  const float L = cell.min.x + 3, T = cell.min.y + 3, R = cell.max.x - 3, B = cell.max.y - 3;
  const float W = R - L, H = B - T;
  // b sets the depth of the peaks and t their distance from the sides. Each keeps its scaled size
  // until the cell is too small: at s = 1, a cell 106 points high has H = 100, so b is 31 instead
  // of 54.
  const float b = std::min(54 * s, 0.31f * H);
  const float t = std::min(78 * s, 0.16f * W);
  ClockShapes c;
  // The body starts at 0.72 b while the peaks reach down to b, so the shapes overlap and no gap
  // shows between them.
  c.body = {{L, T + 0.72f * b}, {R, B}};
  c.left_peak = {gui::Vec2{L + 0.22f * t, T + b}, gui::Vec2{L + t, T}, gui::Vec2{L + 1.78f * t, T + b}};
  c.right_peak = {gui::Vec2{R - 1.78f * t, T + b}, gui::Vec2{R - t, T}, gui::Vec2{R - 0.22f * t, T + b}};
  c.band = {gui::Vec2{L + 1.36f * t, T}, gui::Vec2{R - 1.36f * t, T}, gui::Vec2{R - 1.04f * t, T + 0.72f * b},
            gui::Vec2{L + 1.04f * t, T + 0.72f * b}};
  c.clock_center = {(L + R) / 2, T + 0.4f * b};
  // 0.72 b is also the band's height, so the clock's type size cannot exceed the band it sits on.
  c.clock_size = std::min(46 * s, 0.72f * b);
  c.detail_area = {{L + 16, T + 0.88f * b}, {R - 16, B - 8}};
  return c;
}

DateCardRows compute_date_card_rows(gui::Rect area, float s, const std::function<float(float)>& heading_width) {
  DateCardRows d;
  const float w = area.width();
  d.gap = std::max(3 * s, 1.0f);
  d.row_height = std::max(std::max(area.height() - 2 * d.gap, 1.0f) / 3, 1.0f);
  // Only the heading is fitted to the width; the two dates are limited by row height alone. The
  // height cap comes after the fit, so a heading that fits at 42 still ends at 15.6 in a row of 20
  // points.
  const float z = compute_fitted_size(42 * s, 8 * s, w, heading_width);
  const float cap = 0.78f * d.row_height;
  d.sizes = {std::min(z, cap), std::min(25 * s, cap), std::min(21 * s, cap)};
  for (int i = 0; i < 3; ++i) {
    d.boxes[i] = gui::rect_xywh(area.min.x, area.min.y + static_cast<float>(i) * (d.row_height + d.gap), w, d.row_height);
  }
  return d;
}

}  // namespace kavlon::ui
