#pragma once
// A finger on a scroll area: a press that moves more than a few points becomes a scroll of the
// area under it and never a press of a control, a toggle or a changed value.
//
// To be sure of that, a press is held back from the toolkit until it is known: released
// before it moved that far, it reaches the toolkit as a tap (pressed in one frame, released in
// the next, where it was pressed); moved farther, the toolkit never sees it and the area
// follows the finger instead, and a quick swipe carries on for a moment after the finger
// leaves. A press on a scroll bar reaches the toolkit at once, so the bar can be dragged.
//
// Pure logic over pointer samples in points; the Context applies the verdicts to the toolkit.

#include <optional>

#include "gui/geometry.h"

namespace kavlon::gui {

// How far a press may wander and still be a tap, in points.
inline constexpr float kDragThreshold = 8;

struct PointerSample {
  std::optional<Vec2> position;  // none: no pointer over the window
  bool down = false;             // the primary button or a finger is down
  float time_step = 0;           // seconds since the last sample
  bool on_scroll_bar = false;    // a press starting now lands on a scroll bar
};

// What the toolkit sees this frame, and what to scroll.
struct PointerVerdict {
  std::optional<Vec2> position;  // none: the pointer is hidden from the toolkit
  bool down = false;
  bool press_started = false;    // a new press began this frame: choose what it scrolls
  bool tap = false;              // a held-back tap reaches the toolkit this frame
  float scroll_by = 0;           // points to add to the scroll offset (positive: the content moves up)
};

class TouchScroll {
 public:
  PointerVerdict step(const PointerSample& sample);
  // The area cannot scroll further that way: a carrying-on swipe ends.
  void stop_gliding() {
    if (state_ == State::gliding) state_ = State::idle;
  }
  bool dragging() const { return state_ == State::dragging; }
  // A tap's release or a glide is still to come in the next frames.
  bool busy() const { return state_ == State::tapped || state_ == State::gliding; }
  bool gliding() const { return state_ == State::gliding; }
  // Where the press being held back began.
  std::optional<Vec2> press_position() const;

 private:
  enum class State { idle, held, tapped, passing, dragging, gliding };
  State state_ = State::idle;
  Vec2 start_{};
  Vec2 last_{};
  float velocity_ = 0;  // points per second the scroll offset moves
};

}  // namespace kavlon::gui
