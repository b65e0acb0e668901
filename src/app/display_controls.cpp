#include "app/display_controls.h"

#include <algorithm>

#include "gui/guards.h"
#include "gui/panel.h"
#include "gui/widgets.h"
#include "ui/header_choice.h"

namespace kavlon::app {

namespace {

constexpr float kLabelSize = 14;  // points, strong
constexpr float kCornerGap = 3;   // points between the card's frame and the controls' top
// Every button is at least this tall (and wide), so a finger hits it.
constexpr float kTarget = 44;
constexpr float kLeastMenuHeight = 36;
constexpr gui::Color kMenuFill{238, 187, 78, 255};
constexpr gui::Color kMenuText{24, 29, 30, 255};
constexpr gui::Color kBlack{0, 0, 0, 255};
constexpr gui::Color kButtonFill{48, 48, 48, 255};
constexpr gui::Color kButtonOutline{105, 105, 105, 255};
constexpr gui::Color kWhite{255, 255, 255, 255};
constexpr gui::Color kStatusOk{31, 105, 72, 255};
constexpr gui::Color kStatusIssues{150, 48, 42, 255};
// Light enough that the caption's thin 11-point strokes, blended with the board's darkest
// header (Forest's), still read at 4.5:1 or more; the grey once asked for did not.
constexpr gui::Color kCaption{224, 224, 224, 255};

// A dark button of the unfolded row; lighter while pressed or under the pointer.
gui::ButtonLook row_button(gui::Vec2 size, std::string_view tooltip) {
  return {.fill = kButtonFill,
          .hover_fill = gui::Color{72, 72, 72, 255},
          .pressed_fill = gui::Color{96, 96, 96, 255},
          .text = kWhite,
          .border = kButtonOutline,
          .border_width = 1,
          .min_size = size,
          .tooltip = tooltip};
}

}  // namespace

DisplayControlsActions draw_display_controls(gui::Context& ctx, std::size_t issue_count, std::int32_t day_offset,
                                             bool& menu_open) {
  DisplayControlsActions act;
  // Folded, the controls rest in the header card's top-right corner, where the card has no text
  // and its frame no rounded corner to cover.
  const gui::Vec2 window = ctx.display_size();
  const gui::Rect corner = ui::compute_controls_corner(window);
  // A tight corner gives up the gap above MENU before MENU gives up any of a finger's height.
  const float gap = std::clamp(corner.height() - kTarget, 0.0f, kCornerGap);
  const gui::Vec2 inset{window.x - corner.max.x, corner.min.y + gap};
  gui::Overlay overlay(ctx, "display_controls", gui::OverlayPlace::at_corner(gui::Corner::top_right, inset, /*keyboard=*/true));
  // Folded, MENU is a finger's height where the corner has room for it; on a screen smaller than
  // 1280 x 720 it stays clear of the card's text, no lower than it used to be.
  const float menu_height = std::clamp(corner.height() - gap, kLeastMenuHeight, kTarget);
  gui::Controls controls({.text_size = kLabelSize, .min_height = menu_open ? kTarget : menu_height, .spacing = {6, 6}});
  if (!menu_open) {
    gui::FontScope strong(gui::kBold, kLabelSize);
    if (gui::button("MENU", {.fill = kMenuFill,
                             .hover_fill = gui::Color{246, 205, 112, 255},
                             .pressed_fill = gui::Color{214, 163, 58, 255},
                             .text = kMenuText,
                             .border = kBlack,
                             .border_width = 1,
                             .min_size = {72, menu_height},
                             .tooltip = "Open display controls"})) {
      menu_open = true;
    }
    return act;
  }
  {
    gui::FontScope strong(gui::kBold, kLabelSize);
    act.settings = gui::button("SETTINGS", row_button({82, kTarget}, "Open configuration"));
    gui::same_line();
    act.previous_day = gui::button("< DAY", row_button({54, kTarget}, "Test the previous day"));
    gui::same_line();
    act.today = gui::button(day_offset == 0 ? "TODAY###today" : "RESET###today",
                            row_button({72, kTarget}, "Return to the current date and time"));
    gui::same_line();
    act.next_day = gui::button("DAY >", row_button({54, kTarget}, "Test the next day"));
    gui::same_line();
    const bool issues = issue_count > 0;
    act.status = gui::button(issues ? "STATUS !###status" : "STATUS###status",
                             {.fill = issues ? kStatusIssues : kStatusOk,
                              .text = kWhite,
                              .border_width = 0,
                              .min_size = {82, kTarget},
                              .tooltip = "Open runtime diagnostics"});
  }
  {
    gui::FontScope small(gui::kProportional, 11);
    gui::label("Display controls", {.color = kCaption, .beside_controls = true});
  }
  gui::same_line();
  // As the row's buttons are: the theme's own button colours read poorly in some themes.
  if (gui::button("Collapse", row_button({0, kTarget}, {}))) menu_open = false;
  return act;
}

}  // namespace kavlon::app
