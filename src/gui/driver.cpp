#include "gui/driver.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavlon::gui {

namespace {

// A pointer that moves to a control rests there a moment, as a hand does: long enough that
// two clicks on one control are two clicks, not a double click (which selects a word in a
// field; the toolkit's double-click time is 0.3 s), and that a click on what the last one
// brought up is a click of its own, not a tap landing twice (gui/tap_burst.h).
constexpr float kPointerMoveSeconds = 0.6f;
// A click reaches the toolkit when the button is released (a press is held back until it is
// known not to be a swipe), a list it opens is measured in the next frame and shown in the one
// after.
constexpr int kSettleFrames = 3;
constexpr int kDragSteps = 8;
// A frame of a quick double tap, in seconds.
constexpr float kTapFrameSeconds = 1.0f / 60.0f;
// Frames run at most after an action for the input still on its way to the toolkit.
constexpr int kMostDrainFrames = 240;

bool in_scope(const WidgetItem& w, std::initializer_list<std::string_view> scope) {
  auto at = w.scope.begin();
  for (std::string_view name : scope) {
    at = std::find(at, w.scope.end(), name);
    if (at == w.scope.end()) return false;
    ++at;
  }
  return true;
}

bool shows(const Rect& r) { return r.width() >= 1 && r.height() >= 1; }

std::string describe(const WidgetItem& w) {
  std::string out = "\"" + (w.label.empty() ? w.id : w.label) + "\"";
  if (!w.scope.empty()) {
    out += " in";
    for (const std::string& s : w.scope) out += " " + s;
  }
  return out;
}

std::string drawn_list(const FrameRecord& record) {
  std::string out;
  for (const WidgetItem& w : record.widgets) {
    out += out.empty() ? "" : ", ";
    out += describe(w);
  }
  return out.empty() ? "none" : out;
}

}  // namespace

Driver::Driver(Headless& headless, Body body) : headless_(&headless), body_(std::move(body)) {
  // Windows that fit their contents are measured in their first frame and shown in the next.
  step(kSettleFrames);
}

const FrameRecord& Driver::frame(FrameInput input) {
  if (!input.mouse) input.mouse = pointer_;
  input.finger = finger_;
  return headless_->frame(body_, input);
}

const FrameRecord& Driver::step(int frames) {
  for (int i = 0; i < frames; ++i) frame({});
  return record();
}

void Driver::settle() {
  step(kSettleFrames);
  for (int i = 0; i < kMostDrainFrames && headless_->context().wants_next_frame_soon(); ++i) frame({});
}

std::vector<const WidgetItem*> Driver::matches(std::string_view name,
                                               std::initializer_list<std::string_view> scope) const {
  std::vector<const WidgetItem*> found;
  for (const WidgetItem* w : record().find_widgets(name)) {
    if (in_scope(*w, scope)) found.push_back(w);
  }
  // An open popup or modal lies over everything else: its controls are the ones meant.
  if (found.size() > 1 && std::any_of(found.begin(), found.end(), [](const WidgetItem* w) { return w->in_popup; })) {
    std::erase_if(found, [](const WidgetItem* w) { return !w->in_popup; });
  }
  return found;
}

const WidgetItem* Driver::find_if_any(std::string_view name, std::initializer_list<std::string_view> scope) const {
  const std::vector<const WidgetItem*> found = matches(name, scope);
  return found.size() == 1 ? found.front() : nullptr;
}

const WidgetItem& Driver::find(std::string_view name, std::initializer_list<std::string_view> scope) {
  Context& ctx = headless_->context();
  std::vector<const WidgetItem*> found = matches(name, scope);
  if (found.empty()) {
    // Controls of a scroll area that is itself scrolled out of view are not drawn at all:
    // bring such areas into view one by one.
    std::vector<std::uint32_t> hidden_areas;
    for (const WidgetItem& w : record().widgets) {
      if (w.kind == WidgetItem::Kind::scroll_area && !shows(w.visible)) hidden_areas.push_back(w.imgui_id);
    }
    for (std::uint32_t area : hidden_areas) {
      ctx.set_reveal_target(area);
      step(kSettleFrames);
      ctx.set_reveal_target(0);
      found = matches(name, scope);
      if (!found.empty()) break;
    }
  }
  if (found.empty()) {
    throw DriverError("no control named \"" + std::string(name) + "\"; drawn: " + drawn_list(record()));
  }
  if (found.size() > 1) {
    std::string names;
    for (const WidgetItem* w : found) names += " " + describe(*w);
    throw DriverError("several controls named \"" + std::string(name) + "\" (open an IdScope per row):" + names);
  }
  if (!shows(found.front()->visible)) {
    ctx.set_reveal_target(found.front()->imgui_id);
    step(kSettleFrames);
    ctx.set_reveal_target(0);
    found = matches(name, scope);
    if (found.size() != 1 || !shows(found.front()->visible)) {
      throw DriverError("control \"" + std::string(name) + "\" cannot be brought into view");
    }
  }
  return *found.front();
}

Vec2 Driver::target(std::string_view name, std::initializer_list<std::string_view> scope) {
  return find(name, scope).visible.center();
}

void Driver::click(std::string_view name, std::initializer_list<std::string_view> scope) {
  press_at(target(name, scope), false);
}

void Driver::tap(std::string_view name, std::initializer_list<std::string_view> scope) {
  press_at(target(name, scope), true);
}

void Driver::click_at(Vec2 point) { press_at(point, false); }

void Driver::move_to(Vec2 point, bool finger) {
  pointer_ = point;
  finger_ = finger;
  FrameInput move;
  move.time_step = kPointerMoveSeconds;
  frame(move);
}

void Driver::press_at(Vec2 point, bool finger) {
  move_to(point, finger);
  FrameInput down;
  down.mouse_down = true;
  frame(down);
  frame({});
  settle();
}

void Driver::tap_twice(std::string_view name, float gap, std::initializer_list<std::string_view> scope) {
  move_to(target(name, scope), true);
  FrameInput down;
  down.mouse_down = true;
  down.time_step = kTapFrameSeconds;
  FrameInput up;
  up.time_step = kTapFrameSeconds;
  // A tap reaches the controls in the frame its finger leaves: the second leaves `gap` later.
  frame(down);
  frame(up);
  const int between = std::max(1, static_cast<int>(std::lround(gap / kTapFrameSeconds)) - 2);
  for (int i = 0; i < between; ++i) frame(up);
  frame(down);
  frame(up);
  settle();
}

void Driver::hover(std::string_view name, std::initializer_list<std::string_view> scope) {
  pointer_ = target(name, scope);
  FrameInput move;
  move.time_step = kPointerMoveSeconds;
  frame(move);
  settle();
}

void Driver::choose(std::string_view combo, std::string_view entry, std::initializer_list<std::string_view> scope) {
  click(combo, scope);
  click(entry);
}

void Driver::drag(std::string_view name, Vec2 by, std::initializer_list<std::string_view> scope) {
  drag_by(target(name, scope), by, false, kDragSteps, 1.0f / 60.0f);
}

void Driver::drag_from(Vec2 point, Vec2 by) { drag_by(point, by, false, kDragSteps, 1.0f / 60.0f); }

void Driver::swipe(std::string_view name, Vec2 by, std::initializer_list<std::string_view> scope) {
  // A quarter of a second for every 8 steps: slow enough that the scroll stops with the finger.
  drag_by(target(name, scope), by, true, 2 * kDragSteps, 0.25f / kDragSteps);
}

void Driver::drag_by(Vec2 at, Vec2 by, bool finger, int steps, float step_seconds) {
  move_to(at, finger);
  FrameInput down;
  down.mouse_down = true;
  down.time_step = step_seconds;
  frame(down);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    pointer_ = Vec2{at.x + by.x * f, at.y + by.y * f};
    frame(down);
  }
  // The finger rests a moment before it leaves.
  frame(down);
  frame(down);
  frame({});
  settle();
}

void Driver::type(std::string_view text) {
  FrameInput in;
  in.text = std::string(text);
  frame(in);
  settle();
}

void Driver::tap_key(Key key) {
  FrameInput in;
  in.taps = {key};
  frame(in);
  settle();
}

const WidgetItem* Driver::focused() const {
  for (const WidgetItem& w : record().widgets) {
    if (w.focused) return &w;
  }
  return nullptr;
}

void Driver::press(Key key, Modifiers modifiers) {
  FrameInput down;
  down.keys_down = {key};
  down.modifiers = modifiers;
  frame(down);
  FrameInput up;
  up.modifiers = modifiers;
  frame(up);
  settle();
}

}  // namespace kavlon::gui
