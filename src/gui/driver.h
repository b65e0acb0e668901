#pragma once
// Drives controls in headless frames the way an owner does, for tests of whole windows:
//
//   Driver owner(headless, [&](Context& ctx) { draw_settings(ctx, state); });
//   owner.click("Location");
//   owner.click("##zip");
//   owner.type("11213");
//   owner.press(Key::enter);
//   owner.click("Save & Apply");
//
// A click is the mouse's; tap() and swipe() are a finger's (a tapped field opens the screen
// keyboard, whose keys are found by their names, "osk:ש"). Presses reach the toolkit as a
// finger's do: a press that moves more than a few points scrolls instead (gui/touch_scroll.h).
//
// Each action runs the frames it takes (the pointer moves, presses, releases) and then a few
// more, so a list that opens or a page that changes is drawn before the next action. Controls
// are found in the record of the last frame by their visible label, their given label or the
// name after "##"/"###" (FrameRecord::find_widgets); one hidden in a scrolled area is scrolled
// into view first. A control that cannot be found, or a label that names several, throws
// DriverError naming what was there.
//
// Drawing happens only inside `body`, once per frame, as the frame loop would do it.

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gui/context.h"
#include "gui/headless.h"
#include "gui/keys.h"

namespace kavlon::gui {

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Driver {
 public:
  using Body = std::function<void(Context&)>;

  // Runs one frame (without input) so the first action finds the controls.
  Driver(Headless& headless, Body body);

  // Runs `frames` frames with no new input; the pointer stays where it is.
  const FrameRecord& step(int frames = 1);
  // The record of the last frame.
  const FrameRecord& record() const { return headless_->context().record(); }

  // The enabled or disabled control named `name`, inside the IdScopes `scope` (their names in
  // order, outermost first; others may lie between). Brings it into view when it is scrolled
  // away. Throws DriverError when there is none or more than one.
  // The reference is valid until the next frame.
  const WidgetItem& find(std::string_view name, std::initializer_list<std::string_view> scope = {});
  // The same without scrolling or throwing: null when there is not exactly one.
  const WidgetItem* find_if_any(std::string_view name, std::initializer_list<std::string_view> scope = {}) const;

  // Moves the pointer to the control and clicks it (a field then takes the typing).
  void click(std::string_view name, std::initializer_list<std::string_view> scope = {});
  void click_at(Vec2 point);
  // The same with a finger.
  void tap(std::string_view name, std::initializer_list<std::string_view> scope = {});
  // Taps the control twice with a finger that stays where it is, `gap` seconds apart (a tap
  // that lands twice, or a quick double tap).
  void tap_twice(std::string_view name, float gap, std::initializer_list<std::string_view> scope = {});
  // Rests the pointer on the control without pressing (its tooltip shows).
  void hover(std::string_view name, std::initializer_list<std::string_view> scope = {});
  // Opens the combo box `combo` and picks its entry `entry`.
  void choose(std::string_view combo, std::string_view entry, std::initializer_list<std::string_view> scope = {});
  // Presses on the control, moves the pointer by `by` points in small steps, and releases.
  void drag(std::string_view name, Vec2 by, std::initializer_list<std::string_view> scope = {});
  // Presses at `point` (a window's title bar, say) and drags by `by` with the mouse.
  void drag_from(Vec2 point, Vec2 by);
  // The same with a finger, slowly enough that nothing glides on afterwards.
  void swipe(std::string_view name, Vec2 by, std::initializer_list<std::string_view> scope = {});
  // Types UTF-8 text into the field that has the keyboard.
  void type(std::string_view text);
  // Presses and releases a key, with modifiers held (each in a frame of its own).
  void press(Key key, Modifiers modifiers = {});
  // Presses and releases a key within one frame, as an on-screen keyboard does.
  void tap_key(Key key);
  // The control that has the keyboard's focus in the last frame; null when none.
  const WidgetItem* focused() const;

  // Where the pointer rests; nullopt before the first pointer action.
  std::optional<Vec2> pointer() const { return pointer_; }

 private:
  const FrameRecord& frame(FrameInput input);
  void press_at(Vec2 point, bool finger);
  // The pointer (a finger's or the mouse's) comes to `point`, in a frame of its own.
  void move_to(Vec2 point, bool finger);
  void drag_by(Vec2 from, Vec2 by, bool finger, int steps, float step_seconds);
  std::vector<const WidgetItem*> matches(std::string_view name, std::initializer_list<std::string_view> scope) const;
  Vec2 target(std::string_view name, std::initializer_list<std::string_view> scope);
  void settle();

  Headless* headless_;
  Body body_;
  std::optional<Vec2> pointer_;
  bool finger_ = false;
};

}  // namespace kavlon::gui
