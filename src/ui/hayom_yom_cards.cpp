#include "ui/hayom_yom_cards.h"

#include "ui/auto_scroll.h"
#include "ui/card.h"
#include "ui/donations_card.h"
#include "ui/header_live_panel.h"
#include "ui/middle_choice.h"
#include "ui/scale.h"

namespace kavlon::ui {

void heritage_hayom_yom_he_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                                 UiState& state, config::DisplayLanguage language,
                                 const config::ExperimentalConfig& experimental, float time_step, float scroll_speed) {
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::hayom_yom_hebrew) {
    live_panel(cell, palette, state, experimental, language == config::DisplayLanguage::english);
    return;
  }
  const float s = board_scale(cell.context());
  card(cell, palette, std::string_view(data.hayom_yom_he_title), [&](const gui::Ui& body) {
    auto_scrolling_text(body, "hayom_yom_he", palette, data.hayom_yom_he, gui::Align::right, state.hayom_yom_he_scroll,
                        19 * s, time_step, scroll_speed, TextOrder::visual_per_line);
  });
}

void hayom_yom_en_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                        UiState& state, config::DisplayLanguage, const config::ExperimentalConfig& experimental,
                        const config::PaymentsConfig& payments, const BoardTextures& textures, float time_step,
                        float scroll_speed) {
  switch (choose_middle_right(payments, experimental)) {
    case PlaceCard::donations: payment_panel(cell, palette, true, payments, textures); return;
    case PlaceCard::live_panel: live_panel(cell, palette, state, experimental, true); return;
    default: break;
  }
  const float s = board_scale(cell.context());
  card(cell, palette, std::string_view(data.hayom_yom_en_title), [&](const gui::Ui& body) {
    const float size = 18 * s;
    state.hayom_yom_en_justify.update(body, data.hayom_yom_en, size);
    auto_scrolling_text(body, "hayom_yom_en", palette, state.hayom_yom_en_justify.text, gui::Align::left,
                        state.hayom_yom_en_scroll, size, time_step, scroll_speed);
  });
}

}  // namespace kavlon::ui
