#pragma once
// Points and pixels. Everything is laid out and drawn in points; the window's framebuffer has
// `pixels_per_point` pixels to a point, and the positions its pointer and touch events carry
// have `events_per_point` units to a point. This is the one place where either conversion is
// decided: input code turns event positions into points with to_points.

#include "gui/geometry.h"

namespace kavlon::gui {

// The screen a board is laid out for: larger screens are drawn as high-density ones.
inline constexpr Vec2 kReferenceScreen{1920, 1080};

struct PointScale {
  float pixels_per_point = 1;  // framebuffer pixels per point
  float events_per_point = 1;  // event (window) coordinates per point

  Vec2 to_points(Vec2 event_position) const {
    return {event_position.x / events_per_point, event_position.y / events_per_point};
  }
  bool operator==(const PointScale&) const = default;
};

// The scale of a window whose size (in the platform's window coordinates) is `window` and
// whose framebuffer is `drawable` pixels, on a screen of `screen` pixels.
// - Where the platform scales windows itself (the framebuffer larger than the window), its
//   content scale stands: a point is one window unit.
// - Otherwise a point is screen / 1920x1080 pixels (the smaller of the two ratios, never less
//   than one), so a 2560x1440 or 3840x2160 board looks like a 1080p one, only sharper. The
//   screen is taken as at least the window: a window larger than its screen is its own.
PointScale compute_point_scale(Vec2 screen, Vec2 window, Vec2 drawable);

}  // namespace kavlon::gui
