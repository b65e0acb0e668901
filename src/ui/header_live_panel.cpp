/*
 * Titles the live panel from the configured stream address and draws it with the state kept in
 * UiState. A separate test, which draws nothing, tells whether one of the board's places currently
 * chooses the panel.
 */
#include "ui/header_live_panel.h"

#include "ui/header_choice.h"
#include "ui/middle_choice.h"
#include "ui/web_embed.h"

namespace kavlon::ui {

void draw_live_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state,
                     const config::ExperimentalConfig& experimental, bool english) {
  const std::string_view title = live_panel_title(config::detect_from_url(experimental.web_embed_url), english);
  draw_web_embed_panel(cell, palette, state.live_panel, title, english);
}

bool compute_live_panel_shown(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental,
                              bool show_jewish_history) {
  // Must agree with what the drawing code picks, so a new place for the panel needs its own test
  // here.
  return choose_header_right(payments, experimental) == PlaceCard::live_panel ||
         choose_middle_left(payments, experimental, show_jewish_history) == PlaceCard::live_panel ||
         choose_middle_right(payments, experimental) == PlaceCard::live_panel;
}

}  // namespace kavlon::ui
