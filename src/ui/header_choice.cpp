/*
 * Decides what the header's right cell shows and computes the header's geometry without drawing
 * anything. One cell split serves both draw_header_row and the controls corner, so the corner
 * follows the cells when their shares change. The corner is worked out for the masthead and for
 * the heritage look, and the two areas are then intersected, so that one rectangle suits either.
 */
#include "ui/header_choice.h"

#include <algorithm>

#include "gui/layout.h"
#include "ui/board.h"
#include "ui/card.h"
#include "ui/scale.h"
#include "ui/theme.h"

namespace kavlon::ui {

PlaceCard choose_header_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental) {
  if (payments.enabled && payments.replace == config::PaymentReplacePanel::hayom_yom_hebrew) return PlaceCard::donations;
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::hayom_yom_hebrew) {
    return PlaceCard::live_panel;
  }
  return PlaceCard::own_card;
}

std::string_view live_panel_title(config::WebEmbedPreset preset, bool english) {
  switch (preset) {
    case config::WebEmbedPreset::live_770: return english ? "770 LIVE" : "770 חי";
    case config::WebEmbedPreset::kotel: return english ? "KOTEL LIVE" : "הכותל חי";
    // Leaves the switch for the general title below, which also serves a value outside the
    // enumeration.
    case config::WebEmbedPreset::custom: break;
  }
  return english ? "LIVE STREAM" : "שידור חי";
}

gui::Rect compute_masthead_frame(gui::Rect row) { return row.shrunk(3); }

std::array<gui::Rect, 3> compute_header_cells(gui::Rect row, bool heritage, float gap) {
  using gui::StripSize;
  const gui::Rect area = heritage ? row : compute_masthead_frame(row);
  const StripSize sizes[] = {StripSize::relative(heritage ? 0.30f : 0.24f), StripSize::remainder(),
                             StripSize::relative(heritage ? 0.23f : 0.27f)};
  const auto c = gui::compute_strip(area, gui::Axis::horizontal, sizes, gap);
  return {c[0], c[1], c[2]};
}

gui::Rect compute_controls_corner(gui::Vec2 window) {
  const float s = compute_scale(window);
  // The header's top and right edges do not depend on the row's height; any height will do.
  const gui::Rect board = gui::Rect{{0, 0}, window}.shrunk(kBoardMargin);
  const gui::Rect row{board.min, {board.max.x, board.min.y + std::max(board.height(), 1.0f)}};
  // Masthead: the right section's text starts under its caption row and a gap of 17 s.
  const gui::Rect section = compute_header_cells(row, false, kItemSpacing.x)[2].shrunk(18, 14, 18, 14);
  // The masthead's first text line lies below the section's top inset, a caption row at least 7 s
  // high, one item spacing and the 17 s gap. A change to the section's padding or caption must be
  // repeated here.
  const float masthead_text = section.min.y + std::max(7 * s, kSmallTextSize * s) + kItemSpacing.y + 17 * s;
  const gui::Rect masthead_frame = compute_masthead_frame(row);
  // Heritage: the right card's body text starts under its heading band.
  const gui::Rect cell = compute_header_cells(row, true, kItemSpacing.x)[2];
  ThemePalette heritage;
  heritage.is_heritage = true;
  const CardLook look = compute_card_look(heritage, s);
  const CardRects card = compute_card_rects(cell, look);
  gui::Rect r;
  // From here the two looks are intersected: the larger left and top, the smaller right and
  // bottom.
  r.min.x = std::max(section.center().x, cell.center().x);
  r.max.x = std::min(section.max.x, card.frame.max.x - look.stroke_width);
  r.min.y = std::max(masthead_frame.min.y, card.frame.min.y) + look.stroke_width;
  r.max.y = std::min(masthead_text, card.content.min.y);
  // In a very small window the edges can cross. Raising the far edge to the near one then gives an
  // empty rectangle instead of an inverted one.
  r.max.x = std::max(r.max.x, r.min.x);
  r.max.y = std::max(r.max.y, r.min.y);
  return r;
}

}  // namespace kavlon::ui
