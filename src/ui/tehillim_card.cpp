#include "base/white_space.h"
#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/scale.h"
#include "ui/tehillim_text.h"

namespace kavlon::ui {

void tehillim_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                    config::DisplayLanguage language, float time_step, float scroll_speed) {
  const float s = board_scale(cell.context());
  card(cell, palette, tehillim_heading(language == config::DisplayLanguage::english), [&](const gui::Ui& body) {
    if (is_tehillim_short_form(data.tehillim)) {
      body.centered_label(trim_white_space(data.tehillim), {gui::kProportional, 46 * s, palette.body_text}, &text::visual);
      return;
    }
    auto_scrolling_text(body, "tehillim", palette, data.tehillim, gui::Align::right, state.tehillim_scroll, 20 * s,
                        time_step, scroll_speed, TextOrder::visual_per_line);
  });
}

}  // namespace kavlon::ui
