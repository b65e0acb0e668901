#pragma once
// Texts that scroll by themselves: wait at the top, move down at a steady speed until the end
// shows, wait at the bottom, jump back to the top.

#include <string_view>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/state.h"

namespace kavlon::ui {

inline constexpr float kScrollBaseSpeed = 22.0f;  // points per second at speed 1
inline constexpr float kScrollPause = 4.0f;       // seconds at each end

// How the given text is ordered. Hebrew callers pass their logical text with `visual`: it is
// wrapped in logical order and each paragraph's lines reordered afterwards (one direction for
// the whole paragraph), so a paragraph reads top-down.
enum class TextOrder { as_given, visual };

// One frame of the scroll state machine for content of height `content_height` in a view of
// `visible_height` (points), after the frame was drawn at state.offset. Pure.
void advance_scroll(AutoScrollState& state, float content_height, float visible_height, float time_step,
                    float scroll_speed);

// Where to draw content of `content_height` in a view of `visible_height` this frame: the
// state's offset, limited to the content's end (the content may have shrunk since), rounded to
// whole device pixels (snap_to_pixels).
float compute_shown_offset(const AutoScrollState& state, float content_height, float visible_height,
                           float pixels_per_point = 1);

// The height of rows, `gap` apart and at least `min_row_height` high, of which a whole number
// fills a view of `view_height`: a list that scrolls then pauses on whole rows at both ends.
float compute_whole_rows_height(float view_height, float min_row_height, float gap);

// Draws `text` (trimmed; nothing when empty) into `cell` at `size` in the body text colour,
// wrapped to the cell's width, each line aligned by `alignment`, scrolled by state.offset; then
// advances the state by the context's time step. `area_name` names the scroll region (unique on
// screen).
void draw_auto_scrolling_text(const gui::Ui& cell, std::string_view area_name, const BoardContext& board,
                              std::string_view text, gui::Align alignment, AutoScrollState& state, float size,
                              TextOrder order = TextOrder::as_given);

}  // namespace kavlon::ui
