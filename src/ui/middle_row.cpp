#include "ui/card.h"
#include "ui/donations_card.h"
#include "ui/hayom_yom_cards.h"
#include "ui/header_live_panel.h"
#include "ui/history_card.h"
#include "ui/lists_panel.h"
#include "ui/middle_choice.h"
#include "ui/rows.h"

namespace kavlon::ui {

void middle_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                config::DisplayLanguage language, const config::ExperimentalConfig& experimental,
                const config::PaymentsConfig& payments, const BoardTextures& textures, float time_step,
                float scroll_speed) {
  const bool english = language == config::DisplayLanguage::english;
  const auto c = compute_middle_cells(cell.rect(), kItemSpacing.x);
  const gui::Ui left = cell.child(c[0]);
  switch (choose_middle_left(payments, experimental, data.show_jewish_history_panel)) {
    case PlaceCard::donations: payment_panel(left, palette, english, payments, textures); break;
    case PlaceCard::disabled_notice: headed_panel(left, palette, history_heading(english), language); break;
    case PlaceCard::live_panel: live_panel(left, palette, state, experimental, english); break;
    case PlaceCard::own_card: left_info_panel(left, palette, data, state, language, time_step, scroll_speed); break;
  }
  center_lists_panel(cell.child(c[1]), palette, data, language, state, time_step, scroll_speed);
  hayom_yom_en_panel(cell.child(c[2]), palette, data, state, language, experimental, payments, textures, time_step,
                     scroll_speed);
}

}  // namespace kavlon::ui
