#pragma once
// Drawing shared by every Owner Center page and the guided setup: the window's look, the
// masthead, page headings, titled sections, task cards and the palette's buttons.
//
// Frame-loop thread only, inside a window of the current gui::Context.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/owner_center/palette.h"
#include "config/fields.h"
#include "gui/guards.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::owner {

// Text sizes in points. Controls are drawn at kBodyText and at least kControlHeight tall (and
// as wide), so a finger hits them.
inline constexpr float kBodyText = 17;
inline constexpr float kControlHeight = 44;
// Notes under a control ("Recommended: 10 seconds per method.").
inline constexpr float kSmallText = 14;

// The Owner Center's look for everything drawn while it lives: paper text; widgets at rest on
// mute with a bark border, under the pointer on light gold, pressed and selected on gold, with
// ink borders; square corners. Open it inside the window, before the body.
class OwnerStyle : gui::Guard {
 public:
  [[nodiscard]] OwnerStyle();

 private:
  gui::Controls controls_;
  gui::Style style_;
};

// Ink text for the controls inside it: text fields, numbers, combo boxes and buttons that
// show their text on a mute or gold fill.
class InkText : gui::Guard {
 public:
  [[nodiscard]] InkText();

 private:
  gui::Style style_;
};

// A line of text at `size` points; `emphasised` draws it in the bold family. Wraps at the
// available width when `wrap` is set.
struct TextLook {
  float size = kBodyText;
  gui::Color color = kOwnerPalette.paper;
  bool emphasised = false;
  bool wrap = false;
  bool beside_controls = false;  // on a line of controls: level with their text
};
void owner_text(std::string_view text, const TextLook& look = {});

// Buttons of the palette: `plain` on the widget fill (ink text), `primary` ink on gold with a
// paper border (SAVE & APPLY, NEXT), `secondary` paper on bark (CLOSE WITHOUT SAVING, BACK).
enum class ButtonKind { plain, primary, secondary };
struct OwnerButton {
  ButtonKind kind = ButtonKind::plain;
  gui::Vec2 min_size{};
  bool emphasised = false;
  bool enabled = true;
  std::string_view tooltip{};
};
// True in the frame the button is clicked.
bool owner_button(std::string_view label, const OwnerButton& look = {});
// True right after a one-line text field (gui::text_field) in the frame Enter ended its typing,
// from the keyboard or the screen keyboard: the field's own "Go". Not when the typing ended
// another way (Escape, Tab, a tap elsewhere).
bool field_entered();
// A button that acts on its second press (gui::confirm_button): the first turns it into
// `confirm_label` on the error colour. True in the frame it acts.
bool owner_confirm_button(std::string_view label, std::string_view confirm_label, const OwnerButton& look = {});
// A row's remove button: the first press turns it into "Remove?" on the error colour, the
// second removes (owner_confirm_button), so the next row's button, moving up under the finger,
// is never pressed by the same quick taps. True in the frame it removes.
bool owner_remove_button(std::string_view label = "Remove", std::string_view tooltip = {});

// A combo box of the palette: its text in ink on the widget fill and its open list ink on mute,
// so every entry reads on the gold of the current one and the light gold under the pointer.
// `width` in points (0: the item width in force). True in the frame the owner chose another
// entry.
bool owner_combo(std::string_view label, int& index, std::span<const std::string_view> choices, float width = 0);

// The band at the top of the Owner Center and the guided setup: "OWNER CENTER" and the hint
// line, at the available width.
void owner_masthead();

// A message under the page ("Failed to save: ..."), in the error colour on an ink band: the
// window's grey between the bands is too light for it.
void owner_error_line(std::string_view text);

// Height in points owner_error_line takes for `text` at the available width.
float owner_error_line_height(std::string_view text);

// The foot of the Owner Center's and the guided setup's windows: a problem line ("Failed to
// save: ...") over a bar of buttons, under the page area. The bar keeps its place at the
// bottom of the window whether a problem shows or not and however short the page is, so a
// finger going back to it finds it where it was; the problem line takes its room from the page
// area instead. Made where the page area starts; `gap` is the space above the problem line.
class WindowFoot {
 public:
  WindowFoot(std::string_view id, const std::optional<std::string>& problem, float gap);
  // The most the page area may take, at least `least` points (on a window too short for that,
  // the foot follows the page instead of keeping its place).
  float page_height(float least = kControlHeight) const;
  // After the page area: the problem line, if any, and the bar, in which `body` draws its
  // buttons.
  template <class Body>
  void draw(Body&& body);

 private:
  void begin_bar();
  void end_bar();
  const std::optional<std::string>* problem_;
  float gap_;
  unsigned int height_key_;  // the bar's height, measured when it was last drawn
  float page_top_;           // screen points
  float bottom_;             // of the window's contents, screen points
  float bar_height_;
  float problem_room_ = 0;  // left under the page area for the problem line and its gap
  float bar_top_ = 0;       // where this frame's bar is drawn
};

// A page's heading: the title upper-cased over the subtitle, on a paper band; then 7 points.
void owner_page_heading(std::string_view title, std::string_view subtitle);

// A titled section: the title upper-cased on a paper band, over an ink body in which `body`
// draws. Every titled section of every page is drawn through it.
template <class Body>
void owner_section_frame(std::string_view title, Body&& body);

// A task card of the Home page: "{title}\n{description}" on ink, at the available width.
// True in the frame it is clicked.
bool owner_action_card(std::string_view title, std::string_view description);

// A collapsible section's title, in ink on the widget fills; true while open (the toolkit
// remembers that per title). `open_now` opens it whatever it was. Draw its body inside
// owner_collapsible_body.
bool owner_collapsible(std::string_view title, bool default_open = false, bool open_now = false);

// The body of an open collapsible section: an ink band as wide as the page, as a section
// frame's body, so its text reads as on every other page.
template <class Body>
void owner_collapsible_body(Body&& body);

// A control's range: the field's limits (config/fields.h), which validation also reads.
template <class T>
constexpr gui::Range<T> control_range(config::FieldRange<T> limits) {
  return {limits.min, limits.max};
}

// Where the next line starts, in points down the window: what a part of the window took is the
// difference before and after it, also where it runs past the window's bottom.
float owner_line_y();

// Upper-cases ASCII letters; other characters (Hebrew) stay as they are.
std::string upper_ascii(std::string_view text);

// --- implementation of the template ---------------------------------------------------------

namespace detail {
// Draws the section's frame and title band; the body band is open while it lives.
class SectionFrame : gui::Guard {
 public:
  [[nodiscard]] explicit SectionFrame(std::string_view title);

 private:
  // Closed in the reverse order: the body band, then the frame.
  std::optional<gui::Panel> frame_;
  std::optional<gui::Style> flush_;
  std::optional<gui::Panel> body_;
  std::optional<gui::Style> inside_;
};
}  // namespace detail

template <class Body>
void owner_section_frame(std::string_view title, Body&& body) {
  detail::SectionFrame frame(title);
  body();
}

template <class Body>
void WindowFoot::draw(Body&& body) {
  begin_bar();
  {
    gui::Panel bar({.fill = kOwnerPalette.ink,
                    .border = kOwnerPalette.gold,
                    .margins = {10, 7, 10, 7},
                    .min_width = std::max(gui::available().x - 22, 120.0f) + 20});
    body();
  }
  end_bar();
}

template <class Body>
void owner_collapsible_body(Body&& body) {
  gui::Panel band({.fill = kOwnerPalette.ink,
                   .border = kOwnerPalette.rule,
                   .margins = gui::Margins::all(11),
                   .min_width = std::max(gui::available().x - 2, 120.0f)});
  body();
}

}  // namespace kavlon::owner
