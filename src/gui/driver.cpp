#include "gui/driver.h"

#include <algorithm>
#include <utility>

namespace kavlon::gui {

namespace {

// A pointer that moves to a control rests there a moment, as a hand does: long enough that
// two clicks on one control are two clicks, not a double click (which selects a word in a
// field). The toolkit's double-click time is 0.3 s.
constexpr float kPointerMoveSeconds = 0.35f;
constexpr int kSettleFrames = 2;  // a list opened by a click is measured in one, shown in the next
constexpr int kDragSteps = 8;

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
  return headless_->frame(body_, input);
}

const FrameRecord& Driver::step(int frames) {
  for (int i = 0; i < frames; ++i) frame({});
  return record();
}

void Driver::settle() { step(kSettleFrames); }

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
  click_at(target(name, scope));
}

void Driver::click_at(Vec2 point) {
  pointer_ = point;
  FrameInput move;
  move.time_step = kPointerMoveSeconds;
  frame(move);
  FrameInput down;
  down.mouse_down = true;
  frame(down);
  frame({});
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
  Vec2 at = target(name, scope);
  pointer_ = at;
  FrameInput move;
  move.time_step = kPointerMoveSeconds;
  frame(move);
  FrameInput down;
  down.mouse_down = true;
  frame(down);
  for (int i = 1; i <= kDragSteps; ++i) {
    pointer_ = Vec2{at.x + by.x * static_cast<float>(i) / kDragSteps, at.y + by.y * static_cast<float>(i) / kDragSteps};
    frame(down);
  }
  frame({});
  settle();
}

void Driver::type(std::string_view text) {
  FrameInput in;
  in.text = std::string(text);
  frame(in);
  settle();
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
