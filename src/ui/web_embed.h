#pragma once
// The live panel as the board draws it: a board card whose body shows the live stream's newest
// picture, or, while there is none, the hint, the "Retry inline" and "Open external" buttons,
// the status and the error line. The video itself (its worker, its ffmpeg, its retries) belongs
// to the frame loop's video engine; the panel only shows what the frame loop hands it and
// hands back what the owner clicked.

#include <optional>
#include <string>
#include <string_view>

#include "gui/paint.h"
#include "ui/texture.h"

namespace kavlon::ui {

struct ThemePalette;

// What the live panel shows this frame, set by the frame loop before the board is drawn.
struct LivePanelFeed {
  // No stream address is configured: only the "Set an embed URL in Settings." label shows.
  bool no_address = false;
  // The newest picture, already on the GPU; none while the stream has shown no picture yet.
  std::optional<Texture> frame;
  std::optional<std::string> status;      // English
  std::optional<std::string> last_error;  // English, shown after the error prefix
};

// What the owner asked of the panel while it was drawn; the frame loop takes and clears it.
struct LivePanelRequests {
  bool retry_inline = false;
  bool open_external = false;
};

struct LivePanelState {
  LivePanelFeed feed;
  LivePanelRequests requests;
};

// The buttons' fixed names, also the ids of the overlays that hold them: "Retry inline" is
// "Retry inline###live_panel_retry" in English and Hebrew alike.
inline constexpr std::string_view kRetryButtonId = "live_panel_retry";
inline constexpr std::string_view kExternalButtonId = "live_panel_external";

// The colour of the panel's error line on the theme's card.
gui::Color live_panel_error_color(const ThemePalette& palette);

// Draws the live panel filling `cell`: a board card headed by `title` (the caller's choice of
// preset and language) with the picture, or the controls, in its body. Labels in English when
// `english`, else Hebrew; the status and error texts are English either way. Clicks land in
// `panel.requests`.
void draw_web_embed_panel(const gui::Ui& cell, const ThemePalette& palette, LivePanelState& panel,
                          std::string_view title, bool english);

}  // namespace kavlon::ui
