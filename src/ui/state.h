#pragma once
// The board's own state kept by the frame loop between frames (KavlonApp::ui_state). Created
// with every field empty or zero at start-up and never reset; a runtime rebuild leaves it.
// It holds only caches keyed by their inputs, the motion of scrolling texts and what the live
// panel exchanges with the frame loop (never the video itself).

#include <cstdint>
#include <optional>
#include <string>

#include "ui/html_cache.h"
#include "ui/justify_block.h"
#include "ui/list_scroll.h"
#include "ui/web_embed.h"

namespace kavlon::ui {

// One scrolling text's motion; see advance_scroll.
struct AutoScrollState {
  float offset = 0;      // points scrolled down
  float pause_left = 0;  // seconds still to wait before moving
  bool at_bottom = false;  // the pause under way is the one at the bottom
  bool operator==(const AutoScrollState&) const = default;
};

struct UiState {
  // This frame's picture and texts of the live panel, set by the frame loop before the board is
  // drawn, and the clicks it took, which the frame loop takes after.
  LivePanelState live_panel;
  JustifyCache hayom_yom_en_justify;
  JustifyCache jewish_history_justify;
  std::optional<RichHtmlCache> jewish_history_html_cache;
  std::uint64_t ticker_text_hash = 0;
  float ticker_offset = 0;  // points from the band's left edge to the text's left edge
  AutoScrollState hayom_yom_he_scroll;
  AutoScrollState hayom_yom_en_scroll;
  AutoScrollState tehillim_scroll;
  AutoScrollState daily_thought_scroll;
  AutoScrollState jewish_history_scroll;
  AutoScrollState laws_and_customs_scroll;
  AutoScrollState mispalelim_left_scroll;
  AutoScrollState mispalelim_right_scroll;
  // Lists whose rows do not fit at the readable text size move a row at a time.
  ListScrollState zmanim_scroll;
  ListScrollState services_scroll;
  ListScrollState classes_scroll;
  ListScrollState daily_study_scroll;
};

}  // namespace kavlon::ui
