#include "ui/bottom_cards.h"
#include "ui/bottom_choice.h"
#include "ui/donations_card.h"
#include "ui/rows.h"

namespace kavlon::ui {

void bottom_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                config::DisplayLanguage language, const config::PaymentsConfig& payments,
                const BoardTextures& textures, float time_step, float scroll_speed) {
  const auto cells = compute_bottom_cells(cell.rect(), kItemSpacing.x);
  const std::optional<BottomCell> donations = choose_bottom_donations(payments);
  const bool english = language == config::DisplayLanguage::english;
  for (BottomCell which : {BottomCell::tehillim, BottomCell::daily_study, BottomCell::yahrzeits}) {
    const gui::Ui ui = cell.child(cells[static_cast<std::size_t>(which)]);
    if (donations == which) {
      payment_panel(ui, palette, english, payments, textures);
      continue;
    }
    switch (which) {
      case BottomCell::tehillim: tehillim_panel(ui, palette, data, state, language, time_step, scroll_speed); break;
      case BottomCell::daily_study:
        shiurei_limud_panel(ui, palette, data, language, state, time_step, scroll_speed);
        break;
      case BottomCell::yahrzeits: mispalelim_panel(ui, palette, data, state, language, time_step, scroll_speed); break;
    }
  }
}

}  // namespace kavlon::ui
