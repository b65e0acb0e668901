#include "ui/donations_card.h"
#include "ui/hayom_yom_cards.h"
#include "ui/header_choice.h"
#include "ui/heritage_cards.h"
#include "ui/masthead_sections.h"
#include "ui/rows.h"

namespace kavlon::ui {

gui::Rect header_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                     config::DisplayLanguage language, const config::ExperimentalConfig& experimental,
                     const config::PaymentsConfig& payments, const BoardTextures& textures, float time_step,
                     float scroll_speed) {
  const auto c = compute_header_cells(cell.rect(), palette.is_heritage, kItemSpacing.x);
  if (palette.is_heritage) {
    heritage_date_panel(cell.child(c[0]), palette, data);
    const gui::Rect clock = heritage_clock_panel(cell.child(c[1]), palette, data);
    const gui::Ui right = cell.child(c[2]);
    if (choose_header_right(payments, experimental) == PlaceCard::donations) {
      payment_panel(right, palette, language == config::DisplayLanguage::english, payments, textures);
    } else {
      heritage_hayom_yom_he_panel(right, palette, data, state, language, experimental, time_step, scroll_speed);
    }
    return clock;
  }
  const gui::Rect frame = compute_masthead_frame(cell.rect());
  cell.fill(frame, palette.feature_fill, 12);
  const gui::Ui inside = cell.child(frame);
  masthead_section(inside.child(c[0]), palette, true, [&](const gui::Ui& ui) { left_header_panel(ui, palette, data); });
  gui::Rect clock;
  masthead_section(inside.child(c[1]), palette, true,
                   [&](const gui::Ui& ui) { clock = center_header_panel(ui, palette, data); });
  masthead_section(inside.child(c[2]), palette, false, [&](const gui::Ui& ui) {
    right_header_panel(ui, palette, data, state, language, experimental, payments, textures, time_step, scroll_speed);
  });
  cell.stroke(frame, gui::scale_premultiplied(palette.accent, 0.65f), 1.5f, 12);
  return clock;
}

}  // namespace kavlon::ui
