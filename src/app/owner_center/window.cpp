#include "app/owner_center/window.h"

#include <algorithm>

#include "app/owner_center/drawing.h"
#include "app/owner_center/guided_setup.h"
#include "gui/context.h"
#include "gui/guards.h"

namespace kavlon::owner {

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
  if (state.onboarding) {
    const float width = std::clamp(display.x - 24, 340.0f, 900.0f);
    const float height = std::clamp(display.y - 24, 460.0f, 740.0f);
    // Placed, not movable: a finger swiping up a step must not carry NEXT off the screen.
    gui::Window window(owner_window_title(state), {.size = {width, height}, .centered = true});
    if (window) saved = show_guided_setup(state);
    state.file_picker.draw();
  } else {
    const gui::Vec2 size{std::min(kOwnerWindowWidth, display.x), std::min(kOwnerWindowHeight, display.y)};
    gui::Window window(owner_window_title(state), {.size = {std::max(size.x, 360.0f), size.y}, .centered = true});
    if (window) saved = state.show(testing);
  }
  return saved;
}

}  // namespace kavlon::owner
