#include "ui/header_live_panel.h"

#include "ui/header_choice.h"
#include "ui/web_embed.h"

namespace kavlon::ui {

void live_panel(const gui::Ui& cell, const ThemePalette& palette, UiState& state,
                const config::ExperimentalConfig& experimental, bool english) {
  const std::string_view title = live_panel_title(config::detect_from_url(experimental.web_embed_url), english);
  web_embed_panel(cell, palette, state, title, experimental.web_embed_url, experimental.web_embed_kind,
                  experimental.web_embed_autoplay, experimental.web_embed_muted, english, experimental);
}

}  // namespace kavlon::ui
