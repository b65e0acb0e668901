#pragma once
// Lists of equal rows that do not fit their view (the times lists and the daily-study table)
// move a row at a time: they rest on whole rows, glide quickly to the next resting place and,
// after the last one, jump back to the first. Moving slowly and without stops, as the long texts
// do, a list would spend most of its time with rows cut in half, its "next" row among them. The
// highlighted row never leaves the view: scrolled past an edge it stays pinned there, so a
// glance at any rest shows it whole. Pure: the painter places rows by ListPlacement.

#include <cstddef>
#include <optional>

#include "gui/geometry.h"

namespace kavlon::ui {

// Seconds a list rests on each place; the glide between two places takes a fraction of it.
inline constexpr float kListRest = 4.0f;
// Points per second a list glides at speed 1 (the scroll speed multiplier scales it).
inline constexpr float kListGlideSpeed = 160.0f;

// One list's motion, kept in UiState. All zero at start.
struct ListScrollState {
  float offset = 0;      // points the rows are moved up; a whole number of rows while resting
  float pause_left = 0;  // seconds still to rest before gliding on
  bool placed = false;   // false until the list first overflows, and again once it fits
  bool operator==(const ListScrollState&) const = default;
};

struct ListScrollGeometry {
  std::size_t rows = 0;        // n
  std::size_t visible = 0;     // whole rows the view holds (at least 1)
  float step = 0;              // row height plus the gap between rows, points
  std::size_t first_rest = 0;  // where the list begins resting when it starts to overflow
};

// Whole rows of `row_height`, `gap` apart, that a view of `view_height` holds: at least 1.
std::size_t compute_visible_rows(float view_height, float row_height, float gap);

// The resting place (in rows from the top) a list begins at: the one that shows the highlighted
// row at the top of the view with the rows after it (the last place when it is near the end),
// else the top.
std::size_t compute_first_rest(std::size_t rows, std::size_t visible, std::optional<std::size_t> highlight);

// One frame of a list's motion. A list that fits stands at the top, unplaced. The first frame it
// overflows it is placed at `first_rest` and rests; every rest lasts kListRest seconds, then it
// glides a row down at kListGlideSpeed × scroll_speed (held to 0.1 .. 3), and after resting on
// the last place (the last row at the view's bottom) it jumps to the top and rests again. A
// broken or negative time step counts as 0.
void advance_list_scroll(ListScrollState& state, const ListScrollGeometry& geometry, float time_step,
                         float scroll_speed);

// Where the rows of a list are drawn this frame.
struct ListPlacement {
  float scroll = 0;                   // points every row but the pinned one moves up (whole pixels)
  std::optional<std::size_t> pinned;  // the highlighted row, held at an edge of the view
  float pinned_top = 0;               // its top while pinned
  gui::Rect rows_clip;                // where the other rows show: the view less the pinned row's slot
};

// Rows `row_height` high and `gap` apart, the first at the view's top before scrolling, moved up
// by `offset` (rounded to whole device pixels at `pixels_per_point`, so a slow glide changes the
// picture only once a whole pixel has passed). When the highlighted row would leave the view it
// stays at the edge it would cross and the other rows pass beneath it.
ListPlacement compute_list_placement(gui::Rect view, float row_height, float gap, std::size_t rows,
                                     std::optional<std::size_t> highlight, float offset,
                                     float pixels_per_point = 1);

}  // namespace kavlon::ui
