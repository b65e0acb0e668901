#include "ui/auto_scroll.h"

#include <algorithm>
#include <cmath>

#include "base/white_space.h"
#include "gui/layout.h"
#include "text/visual.h"
#include "ui/scale.h"

namespace kavlon::ui {

void advance_scroll(AutoScrollState& state, float content_height, float visible_height, float time_step,
                    float scroll_speed) {
  // A clock that stepped back or a broken step must not move the text backwards or leave a
  // NaN in the state, which would hide the text for good.
  if (!(time_step > 0) || !std::isfinite(time_step)) time_step = 0;
  if (!std::isfinite(state.offset)) state.offset = 0;
  if (!std::isfinite(state.pause_left)) state.pause_left = kScrollPause;
  const float max = std::max(content_height - visible_height, 0.0f);
  const float o = std::clamp(state.offset, 0.0f, max);
  if (max <= 1.0f) {
    state = {0.0f, kScrollPause, false};
    return;
  }
  state.offset = o;
  if (state.pause_left > 0) {
    state.pause_left = std::max(state.pause_left - time_step, 0.0f);
    if (state.pause_left == 0 && state.at_bottom) state = {0.0f, kScrollPause, false};
    return;
  }
  state.offset = o + time_step * kScrollBaseSpeed * clamp_scroll_speed(scroll_speed);
  if (state.offset >= max) {
    state.offset = max;
    state.pause_left = kScrollPause;
    state.at_bottom = true;
  }
}

float compute_shown_offset(const AutoScrollState& state, float content_height, float visible_height,
                           float pixels_per_point) {
  const float max = std::max(content_height - visible_height, 0.0f);
  // Whole pixels: at the slow speeds the text would otherwise move a fraction of a pixel, and
  // be painted again, every frame.
  return std::isfinite(state.offset) ? snap_to_pixels(std::clamp(state.offset, 0.0f, max), pixels_per_point) : 0.0f;
}

float compute_whole_rows_height(float view_height, float min_row_height, float gap) {
  const float rows = std::max(1.0f, std::floor((view_height + gap) / (min_row_height + gap)));
  return std::max(min_row_height, (view_height - (rows - 1) * gap) / rows);
}

void draw_auto_scrolling_text(const gui::Ui& cell, std::string_view area_name, const BoardContext& board,
                              std::string_view text, gui::Align alignment, AutoScrollState& state, float size,
                              TextOrder order) {
  (void)area_name;  // our scroll regions keep no toolkit state; the name documents the caller
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return;
  const gui::TextStyle style{gui::kProportional, size, board.palette.body_text};
  const gui::Rect view = cell.rect();
  const gui::TextBlock block =
      gui::layout_text(trimmed, view.width(), alignment, gui::FontLibrary::line_height(size), cell.measurer(style),
                       order == TextOrder::visual ? &text::visual_lines : nullptr);
  const float shown =
      compute_shown_offset(state, block.height, view.height(), cell.context().point_scale().pixels_per_point);
  const gui::Ui content = cell.scrolled(view, shown);
  content.text_block(content.rect().min, block, style);
  advance_scroll(state, block.height, view.height(), board.time_step, board.scroll_speed);
}

}  // namespace kavlon::ui
