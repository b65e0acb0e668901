#pragma once
// Controls an owner clicks and types into: buttons, text fields, check boxes, combo boxes,
// number fields, sliders, collapsible sections, page bars and labels, drawn at the font size
// the caller chooses and large enough for a finger (see Controls). Every one of them can be
// reached with Tab and pressed with Enter or Space (gui/focus.h), and none changes a value
// when a finger merely swipes over it (gui/touch_scroll.h).
//
// Each call draws one control for one frame and returns what the owner did with it in that
// frame. Labels name controls, as in the toolkit: two controls with the same label in one
// identity scope are one control, so repeated rows each open an IdScope (gui/guards.h), and a
// label that changes (a language, a count) keeps a fixed identity after "###":
// "3 issue(s)###issues". Text after "##" is not shown: "##zip" is a field without a label.
// Labels, hints and choices with Hebrew are shown in reading order.
//
// Every control is recorded (gui::WidgetItem) when its Context records, so tests can find it
// by its label (gui/driver.h). Frame-loop thread only, inside a frame and a window.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/guards.h"
#include "gui/screen_keyboard.h"

namespace kavlon::gui {

// --- Sizes ----------------------------------------------------------------------------------

struct ControlMetrics {
  std::string_view family = kProportional;
  float text_size = 18;   // points
  float min_height = 36;  // every control at least this tall, in points
  Vec2 spacing{10, 8};    // between neighbouring controls, in points
};

// Controls drawn inside it use `metrics`: their text family and size, a height a finger can
// hit (also when a FontScope inside picks a smaller size), wide scroll bars and slider grabs.
// Open it before a Window to size the window's title bar too.
class Controls : Guard {
 public:
  [[nodiscard]] explicit Controls(const ControlMetrics& metrics = {});
  ~Controls();

 private:
  FontScope font_;
  Style style_;
  float saved_min_height_ = 0;
};

// --- Buttons --------------------------------------------------------------------------------

// How a button looks; unset colours come from the style in force.
struct ButtonLook {
  std::optional<Color> fill{};
  std::optional<Color> hover_fill{};    // under the pointer
  std::optional<Color> pressed_fill{};  // held down
  std::optional<Color> text{};
  std::optional<Color> border{};
  float border_width = -1;      // points; negative: the style's (1 when `border` is set)
  Vec2 min_size{};              // points; the label's size plus padding when larger
  std::string_view tooltip{};   // shown while the pointer rests on the button
  bool enabled = true;          // a disabled button is dimmed and cannot be clicked
};

// True in the frame the button is clicked (released over it) or activated from the keyboard.
// It is never narrower than it is tall.
bool button(std::string_view label, const ButtonLook& look = {});
// A button that acts on its second press: the first turns its label into `confirm_label`
// ("Remove?") and arms it, so a finger that taps again where a removed row's button stood only
// arms that row's. It stays armed until pressed again, another control is pressed, or a few
// seconds pass; it is as wide as the wider of its labels. True in the frame it acts.
bool confirm_button(std::string_view label, std::string_view confirm_label, const ButtonLook& look = {},
                    const ButtonLook& armed_look = {});
// What a press just did put a new view under the same controls (the next step of a series,
// whose NEXT stands where NEXT stood): the rest of the burst of taps it came in lands nowhere,
// so one tap that lands twice does not go two steps (gui/tap_burst.h). A control that appears
// where another was (STATUS where MENU was) needs no such word: a tap's second landing never
// presses it.
void note_new_view();
// A button that shows whether it is selected (a page, a week day); recorded as "on"/"off".
bool toggle_button(std::string_view label, bool selected, const ButtonLook& look = {});
// Width in points a button with this label and look takes.
float button_width(std::string_view label, const ButtonLook& look = {});

struct PageBarLook {
  ButtonLook page{};      // a page button
  ButtonLook selected{};  // the current page's button
};

// One button per page in a row that wraps to the available width; a click selects the page.
// True in the frame `page` changed. `id` names the bar among others in one scope.
bool page_bar(std::string_view id, std::span<const std::string_view> labels, int& page, const PageBarLook& look = {});

// --- Text -----------------------------------------------------------------------------------

struct FieldOptions {
  std::string_view hint{};  // grey text shown while the field is empty
  float width = 0;          // points; 0: the item width in force (text_field) or the available
                            // width (text_area); negative: leaves that much free at the right
  FieldKind kind = FieldKind::words;  // what it takes: the screen keyboard opens on its page
};

// A one-line text field editing `value` (UTF-8). True in the frames where the owner changed
// the text. While the text holds Hebrew, its reading order is shown under the field: the
// toolkit shows a field's text in the order it was typed.
bool text_field(std::string_view label, std::string& value, const FieldOptions& options = {});
// A multi-line text field `rows` lines high; as text_field otherwise.
bool text_area(std::string_view label, std::string& value, int rows, const FieldOptions& options = {});

struct LabelLook {
  std::optional<Color> color{};  // unset: the style's text colour
  bool wrap = false;             // wrap at the available width
  bool beside_controls = false;  // first on a line of controls: level with their text
};

// A line (or, wrapped, a paragraph) of text in the control font, in reading order; recorded
// as painted text.
void label(std::string_view text, const LabelLook& look = {});
// Width in points of `text` drawn by label() on one line, in the control font in force.
float label_width(std::string_view text);
// Height in points of `text` drawn by label() with `wrap` in a space `width` points wide, in
// the control font in force.
float wrapped_label_height(std::string_view text, float width);
// Shows `text` in a tooltip while the pointer rests on the last control.
void tooltip(std::string_view text);

// --- Choices --------------------------------------------------------------------------------

// True in the frame the owner ticked or cleared the box.
bool check_box(std::string_view label, bool& value);

// A combo box showing choices[index]; choosing an entry sets `index`. True in that frame. An
// index outside the choices shows an empty box. Its list opens scrolled to the current entry,
// which also has the keyboard's focus; the arrows move through the list, Enter or Space picks.
bool combo(std::string_view label, int& index, std::span<const std::string_view> choices, float width = 0);
bool combo(std::string_view label, int& index, std::span<const std::string> choices, float width = 0);
// One entry of a list (inside a Combo or Popup); true in the frame it is clicked, which closes
// the list. A selected entry is brought into view when the list opens.
bool choice(std::string_view label, bool selected);

// --- Numbers --------------------------------------------------------------------------------

template <class T>
struct Range {
  T min;
  T max;
};

struct NumberFormat {
  int decimals = 3;            // for floating-point values
  int min_digits = 0;          // for whole numbers: padded with zeros ("05")
  std::string_view suffix{};   // after the number (" minutes", "x")
  float width = 0;             // points, of the number's box; 0: the item width in force
  double step = 0;             // a slider's − and + step; 0: 1 for whole numbers, else one
                               // unit of the last decimal shown
};

// A number typed into a box that takes typing after one tap (or Enter), between a − and a +
// button a finger can hit that step it by `step`; dragging never changes it. Within `range`,
// when given: a stored value outside it (or not a number) is pulled into it before it is
// drawn, and neither the buttons nor typing leave it. What the box changed of a typed or stored
// value it says under itself ("59 is the most: 99 was changed to 59.") while it shows that
// value, wrapped within its own column, so nothing beside it on its line moves. True in the
// frame the value changed, by the owner or by that pull. The buttons are recorded as
// "step_down" and "step_up" inside an IdScope named after the label (its part after "##" for a
// hidden one). T: int32, uint32, int64, uint64, float or double.
template <class T>
bool number_field(std::string_view label, T& value, std::optional<Range<std::type_identity_t<T>>> range,
                  std::type_identity_t<T> step, const NumberFormat& format = {});
// Width in points a number_field takes with a box `box_width` points wide.
float number_field_width(float box_width);
// A slider over `range` with − and + buttons beside it (format.step); a stored value outside
// the range is pulled in before it is drawn. A tap sets it where the finger lands; a swipe
// over it leaves it alone.
template <class T>
bool slider_number(std::string_view label, T& value, Range<std::type_identity_t<T>> range,
                   const NumberFormat& format = {});

// How many times a control drawn on this thread reported a change since the program started:
// a click, a new value, a choice. Work that depends only on what the controls edit (checking a
// working copy, say) can wait until this number moves instead of running every frame.
std::uint64_t control_changes();

// --- Sections and layout --------------------------------------------------------------------

// A collapsible section's title; true while open. The toolkit remembers whether it is open,
// per title (or per id after "###").
bool section(std::string_view title, bool default_open = false);

// Space of `points` before the next control.
void space(float points);
// The next control goes on the same line, `spacing` points after the last (negative: the
// style's spacing).
void same_line(float spacing = -1);
// The next control goes on the same line when `next_width` points still fit, else below. True
// when it goes on the same line.
bool same_line_if_fits(float next_width);
void separator();
// A vertical line between two controls of one line.
void vertical_separator();
// Room left from the cursor to the right and bottom edges of the window, panel or area being
// drawn, in points (never negative).
Vec2 available();

// Inside a gui::Table: starts its next row, or moves to the row's next cell.
void table_next_row();
void table_next_column();

// --- Clipboard ------------------------------------------------------------------------------

// Places `text` on the clipboard: the system's under a window, the context's own when headless.
// Nothing reports a failure.
void copy_to_clipboard(std::string_view text);
// The clipboard's text; "" when it holds none.
std::string clipboard_text();

}  // namespace kavlon::gui
