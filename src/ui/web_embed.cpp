#include "ui/web_embed.h"

#include "ui/card.h"
#include "ui/state.h"

namespace kavlon::ui {

// FIXME: the player itself belongs to the live-stream subsystem; until it lands the panel
// shows its card and title with an empty body.
void web_embed_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state, std::string_view title,
                     std::string_view url, config::WebEmbedKind kind, bool autoplay, bool muted, bool english,
                     const config::ExperimentalConfig& experimental) {
  (void)state, (void)url, (void)kind, (void)autoplay, (void)muted, (void)english, (void)experimental;
  card(cell, palette, title, nullptr);
}

}  // namespace kavlon::ui
