#pragma once
// The board scale s and the sizes derived from it.

#include "gui/context.h"
#include "gui/geometry.h"

namespace kavlon::ui {

// s = min(w / 1280, h / 720) limited to 0.5 .. 1.45, for a window of w × h points.
float compute_scale(gui::Vec2 window);
// The same for the context's display this frame.
float board_scale(const gui::Context& ctx);

// A frame margin of v × s: rounded half away from zero, limited to -128 .. 127 points.
float scaled_margin(float v, float s);

// The status bar's text size in points at s = 1. It is also the board's readable floor: the
// times lists and the daily-study rows never draw smaller than it at the same scale (owners
// read the board from across the room); rows that then do not fit scroll instead.
inline constexpr float kStatusTextSize = 24.0f;
inline float readable_text_floor(float s) { return kStatusTextSize * s; }

// The board's smallest text where its row has room, in points at s = 1: at 1920 × 1080
// (s = 1.45) a Hebrew letter is then 12 pixels high, a Latin capital more. Headings, captions,
// notices, the ticker and the scrolling texts are drawn no smaller.
inline constexpr float kSmallTextSize = 19.0f;

// `points` rounded to the nearest whole device pixel, at `pixels_per_point` (1 where a point is a
// pixel; a non-positive or broken scale counts as 1). Scrolled contents are placed so: moving
// slowly, they change the picture only once a whole pixel has passed.
float snap_to_pixels(float points, float pixels_per_point);

// The scroll speed multiplier limited to 0.1 .. 3.0.
float clamp_scroll_speed(float multiplier);

}  // namespace kavlon::ui
