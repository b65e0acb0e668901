#include "app/owner_center/window.h"

#include <algorithm>

#include "app/owner_center/drawing.h"
#include "app/owner_center/guided_setup.h"
#include "gui/context.h"
#include "gui/guards.h"

namespace kavlon::owner {

namespace {

// Between a window and the screen keyboard's top edge, in points.
constexpr float kOverKeyboardMargin = 6;
// A window over the keyboard is never shorter than this (or than its usual height): its
// masthead, a field of its page and its bar. On a screen too short for it, its top leaves the
// screen rather than its bar going under the keyboard.
constexpr float kLeastOverKeyboard = 400;

// Where a window `size` points large lies: in the middle of the screen; while the screen
// keyboard covers `covered` points at its bottom, in the band above the keyboard, shorter when
// it must be, so its bar and the field being typed into stay in sight.
gui::Rect compute_window_place(gui::Vec2 display, gui::Vec2 size, float covered) {
  const float left = (display.x - size.x) / 2;
  if (covered <= 0) return gui::rect_xywh(left, (display.y - size.y) / 2, size.x, size.y);
  const float room = display.y - covered - 2 * kOverKeyboardMargin;
  const float height = std::max(std::min(size.y, room), std::min(size.y, kLeastOverKeyboard));
  const float top =
      height <= room ? kOverKeyboardMargin + (room - height) / 2 : display.y - covered - kOverKeyboardMargin - height;
  return gui::rect_xywh(left, top, size.x, height);
}

}  // namespace

std::string_view owner_window_title(const ConfigUi& state) {
  return state.onboarding ? "Welcome to Kavlon" : "Owner Center";
}

std::optional<config::AppConfig> draw_owner_window(ConfigUi& state, TestingInputs& testing) {
  if (!state.open) return std::nullopt;
  const OwnerPalette& p = kOwnerPalette;
  const gui::Context* ctx = gui::Context::current();
  const gui::Vec2 display = ctx != nullptr ? ctx->display_size() : gui::Vec2{kOwnerWindowWidth, kOwnerWindowHeight};
  // Opened before the window, so the title bar has the Owner Center's font and colours too.
  OwnerStyle style;
  gui::Style frame;
  frame.color(ImGuiCol_WindowBg, p.window_fill)
      .color(ImGuiCol_Border, p.window_border)
      .color(ImGuiCol_TitleBg, p.ink)
      .color(ImGuiCol_TitleBgActive, p.ink)
      .color(ImGuiCol_TitleBgCollapsed, p.ink)
      .var(ImGuiStyleVar_WindowBorderSize, 2.0f)
      .var(ImGuiStyleVar_WindowPadding, gui::Vec2{10, 10})
      .var(ImGuiStyleVar_WindowRounding, 0.0f);
  AssetListings::Use listings(state.asset_listings, *state.jobs);
  std::optional<config::AppConfig> saved;
  const float covered = ctx != nullptr ? ctx->covered_bottom() : 0;
  if (state.onboarding) {
    const gui::Vec2 size{std::clamp(display.x - 24, 340.0f, 900.0f), std::clamp(display.y - 24, 460.0f, 740.0f)};
    // Placed, not movable: a finger swiping up a step must not carry NEXT off the screen.
    gui::Window window(owner_window_title(state), {.place = compute_window_place(display, size, covered)});
    if (window) saved = show_guided_setup(state);
    state.file_picker.draw();
  } else {
    const gui::Vec2 size{std::max(std::min(kOwnerWindowWidth, display.x), 360.0f),
                         std::min(kOwnerWindowHeight, display.y)};
    gui::Window window(owner_window_title(state), {.place = compute_window_place(display, size, covered)});
    if (window) saved = state.show(testing);
  }
  return saved;
}

}  // namespace kavlon::owner
