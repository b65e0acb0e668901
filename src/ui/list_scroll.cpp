/*
 * Computes the motion and placement of an overflowing list without drawing anything.
 * advance_list_scroll moves the offset from one whole-row rest to the next, and
 * compute_list_placement turns that offset into a pixel-aligned scroll, a pinned row and a clip
 * for the others. Both need the same row step, since the offset is in points.
 */
#include "ui/list_scroll.h"

#include <algorithm>
#include <cmath>

#include "ui/scale.h"

namespace kavlon::ui {

// The gap is added to the view because the last row needs none below it: rows of 30 with gaps of 5
// in a view of 100 give 105 / 35 = 3.
std::size_t compute_visible_rows(float view_height, float row_height, float gap) {
  const float step = row_height + gap;
  if (!(step > 0) || !std::isfinite(view_height)) return 1;
  // A hair of tolerance: rows sized to fill the view exactly must count as fitting.
  const float k = std::floor((view_height + gap) / step + 1e-3f);
  return k < 1 ? 1 : static_cast<std::size_t>(k);
}

std::size_t compute_first_rest(std::size_t rows, std::size_t visible, std::optional<std::size_t> highlight) {
  if (!highlight || rows <= visible) return 0;
  // With 10 rows, 4 visible and row 8 highlighted, the list begins at row 6, its last place.
  return std::min(*highlight, rows - visible);
}

void advance_list_scroll(ListScrollState& state, const ListScrollGeometry& g, float time_step, float scroll_speed) {
  if (!(time_step > 0) || !std::isfinite(time_step)) time_step = 0;
  if (g.rows <= g.visible || !(g.step > 0) || !std::isfinite(g.step)) {
    // Clearing `placed` makes the next overflow begin at first_rest again.
    state = {};
    return;
  }
  const std::size_t last = g.rows - std::max<std::size_t>(g.visible, 1);
  const float end = static_cast<float>(last) * g.step;
  if (!state.placed || !std::isfinite(state.offset) || !std::isfinite(state.pause_left)) {
    state = {static_cast<float>(std::min(g.first_rest, last)) * g.step, kListRest, true};
    return;
  }
  if (state.pause_left > 0) {
    // Rows may have changed height since the list came to rest: it rests on a whole row still.
    state.offset = std::clamp(std::round(state.offset / g.step), 0.0f, static_cast<float>(last)) * g.step;
    state.pause_left = std::max(state.pause_left - time_step, 0.0f);
    if (state.pause_left == 0 && state.offset >= end) state = {0, kListRest, true};
    return;
  }
  const float from = std::clamp(state.offset, 0.0f, end);
  // The tolerance lets an offset a rounding error short of a whole row count as that row, so the
  // target is the row after it.
  const float next = std::min(std::floor(from / g.step + 1e-3f) + 1, static_cast<float>(last)) * g.step;
  state.offset = from + time_step * kListGlideSpeed * clamp_scroll_speed(scroll_speed);
  // Overshoot is cut off, so a long frame moves the list at most one row.
  if (state.offset >= next) {
    state.offset = next;
    state.pause_left = kListRest;
  }
}

ListPlacement compute_list_placement(gui::Rect view, float row_height, float gap, std::size_t rows,
                                     std::optional<std::size_t> highlight, float offset, float pixels_per_point) {
  ListPlacement p;
  const float step = row_height + gap;
  const float content = static_cast<float>(rows) * step - gap;
  const float end = std::max(content - view.height(), 0.0f);
  p.scroll = std::isfinite(offset) ? snap_to_pixels(std::clamp(offset, 0.0f, end), pixels_per_point) : 0.0f;
  p.rows_clip = view;
  if (!highlight || *highlight >= rows) return p;
  const float top = view.min.y + static_cast<float>(*highlight) * step - p.scroll;
  if (top < view.min.y) {
    p.pinned = highlight;
    p.pinned_top = view.min.y;
    p.rows_clip.min.y = std::min(view.min.y + row_height + gap, view.max.y);
  } else if (top + row_height > view.max.y && row_height <= view.height()) {
    // A row taller than the view is not pinned here, as its top would lie above the view.
    p.pinned = highlight;
    p.pinned_top = view.max.y - row_height;
    p.rows_clip.max.y = std::max(p.pinned_top - gap, view.min.y);
  }
  return p;
}

}  // namespace kavlon::ui
