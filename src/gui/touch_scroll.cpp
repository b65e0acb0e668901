#include "gui/touch_scroll.h"

#include <algorithm>
#include <cmath>

namespace kavlon::gui {

namespace {

// A swipe faster than this when the finger leaves carries on, slowing down with this time
// constant, until it is slower than the last figure (points per second, seconds).
constexpr float kGlideFrom = 200;
constexpr float kGlideTimeConstant = 0.3f;
constexpr float kGlideUntil = 30;

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::optional<Vec2> TouchScroll::press_position() const {
  if (state_ == State::held || state_ == State::tapped || state_ == State::passing) return start_;
  return std::nullopt;
}

PointerVerdict TouchScroll::step(const PointerSample& s) {
  PointerVerdict v;
  v.position = s.position;
  const float dt = std::max(s.time_step, 1e-4f);
  const bool pressing = s.down && s.position.has_value();

  if (state_ == State::gliding) {
    if (!pressing) {
      v.scroll_by = velocity_ * dt;
      velocity_ *= std::exp(-dt / kGlideTimeConstant);
      if (std::abs(velocity_) < kGlideUntil) state_ = State::idle;
      return v;
    }
    state_ = State::idle;  // a new press stops the glide and is held back like any other
  }
  if (state_ == State::tapped) {
    // The toolkit saw the tap's press in the last frame: now its release, where it began.
    v.position = start_;
    state_ = State::idle;
    if (pressing) {
      state_ = State::held;
      start_ = last_ = *s.position;
      v.press_started = true;
    }
    return v;
  }
  if (state_ == State::idle) {
    if (!pressing) return v;
    start_ = last_ = *s.position;
    v.press_started = true;
    state_ = s.on_scroll_bar ? State::passing : State::held;
    v.down = s.on_scroll_bar;
    return v;
  }
  if (state_ == State::passing) {
    v.down = s.down;
    if (!s.down) state_ = State::idle;
    return v;
  }
  if (state_ == State::held) {
    if (!s.down) {
      v.position = start_;
      v.down = true;
      v.tap = true;
      state_ = State::tapped;
      return v;
    }
    const Vec2 at = s.position.value_or(last_);
    if (distance(at, start_) <= kDragThreshold) {
      v.position = at;
      last_ = at;
      return v;
    }
    // From here on the content follows the finger from where it was pressed.
    state_ = State::dragging;
    velocity_ = 0;
    last_ = start_;
  }
  // Dragging: the toolkit does not see the pointer at all.
  v.position.reset();
  if (!s.down) {
    state_ = std::abs(velocity_) >= kGlideFrom ? State::gliding : State::idle;
    return v;
  }
  const Vec2 at = s.position.value_or(last_);
  const float moved = at.y - last_.y;
  last_ = at;
  v.scroll_by = -moved;
  velocity_ = 0.5f * velocity_ + 0.5f * (-moved / dt);
  return v;
}

}  // namespace kavlon::gui
