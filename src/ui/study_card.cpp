#include "gui/fonts.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/header_fit.h"
#include "ui/scale.h"
#include "ui/study_table.h"

namespace kavlon::ui {

void auto_scrolling_daily_study(const gui::Ui& cell, const ThemePalette& palette, std::string_view text, float size) {
  const StudyTable table = compute_study_table(text, cell.rect(), size, font_measure(cell.fonts()),
                                               &gui::FontLibrary::line_height);
  for (const StudyLine& l : table.lines) {
    cell.child(l.clip).text(l.pos, l.text, {l.family, l.size, palette.colors[7]});
  }
}

void shiurei_limud_panel(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data,
                         config::DisplayLanguage language) {
  const float s = board_scale(cell.context());
  card(cell, palette, study_heading(language == config::DisplayLanguage::english), [&](const gui::Ui& body) {
    auto_scrolling_daily_study(body, palette, data.shiurei_limud, study_base_size(s));
  });
}

}  // namespace kavlon::ui
