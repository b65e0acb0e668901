#pragma once
// A keyboard on the screen for owners without a physical one. It opens at the bottom of the
// board's window when a text or number field is given the focus by a finger, and sends what a
// physical keyboard would (typed text, BackSpace and Enter as key taps) through the input feed,
// so the fields need nothing of their own.
//
// Pages: English letters (QWERTY), Hebrew letters (the standard Israeli layout) and a page of
// digits and the punctuation addresses, times and phone numbers need. Every page has
// BackSpace, Enter, a space bar, the page switches and a key that hides the keyboard.
//
// The Context owns it: it takes the pointer before the toolkit does (a key's press never
// reaches the controls under it, so the field keeps its focus), decides when it shows, and
// draws it over everything at the end of the frame. Frame-loop thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/geometry.h"

namespace kavlon::gui {

class Context;
class InputFeed;

enum class KeyboardPage { english, hebrew, symbols };

// What a field takes, which chooses the page the keyboard opens on.
enum class FieldKind {
  words,   // names and notices: the letters page the owner used last (Hebrew or English)
  latin,   // links, addresses, paths, e-mail, zone names: English letters, whatever was used last
  digits,  // numbers, ZIP codes, times: the digits page
};

// One key on the screen.
struct ScreenKey {
  enum class Action { type, backspace, enter, shift, space, language, symbols, letters, hide };
  Action action = Action::type;
  std::string cap;    // what the key shows
  std::string text;   // what a `type` key types
  std::string name;   // its name for tests and the record: "osk:ש", "osk:backspace"
  Rect rect;
};

// The keys of `page` laid out in `area` (the keyboard's whole rectangle), row by row. With
// `shifted` the English letters are capitals.
std::vector<ScreenKey> compute_keyboard_keys(KeyboardPage page, bool shifted, Rect area);

// The keyboard's rectangle on a display of `display` points: along the bottom edge, at most
// 1100 points wide, its keys at least 44 points on each side.
Rect compute_keyboard_area(Vec2 display);

class ScreenKeyboard {
 public:
  bool visible() const { return field_ != 0; }
  // The field (toolkit id) it types into; 0 while hidden.
  std::uint32_t field() const { return field_; }
  // Shows it for `field`, on the page for its kind. The letters page chosen in a `words` field is
  // the one the next `words` field opens on; a `latin` field never changes it.
  void open(std::uint32_t field, FieldKind kind);
  void hide() {
    field_ = 0;
    pressed_.reset();
  }
  KeyboardPage page() const { return page_; }
  Rect area(Vec2 display) const { return compute_keyboard_area(display); }

  // The pointer before the toolkit sees it. True when the keyboard takes it this frame (a press
  // on it, held or released, or the pointer resting over it): the toolkit must not see it. A
  // key released where it was pressed acts, sending its text or keys into `feed`.
  bool take_pointer(std::optional<Vec2> position, bool down, Vec2 display, InputFeed& feed);

  // Paints it over everything and records its keys (kind button, window "screen_keyboard").
  void draw(Context& ctx) const;

 private:
  void act(const ScreenKey& key, InputFeed& feed);

  std::uint32_t field_ = 0;
  KeyboardPage page_ = KeyboardPage::english;
  FieldKind kind_ = FieldKind::words;  // of the field it types into
  // The letters page to go back to from the digits, and the last one chosen in a `words` field.
  KeyboardPage letters_ = KeyboardPage::english;
  KeyboardPage words_letters_ = KeyboardPage::english;
  bool shifted_ = false;
  std::optional<std::string> pressed_;  // the key under a press that began on the keyboard
  bool press_on_keyboard_ = false;      // the current press began on the keyboard
  bool was_down_ = false;               // the pointer was down in the last frame
};

}  // namespace kavlon::gui
