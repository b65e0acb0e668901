// FIXME: stand-ins for the header, middle and bottom rows until their own files land; each
// paints plain cards with the row's headings so the frame can be seen and measured. Delete
// this file when the real rows are added.
#include "text/visual.h"
#include "ui/card.h"
#include "ui/rows.h"

#include "gui/layout.h"

namespace kavlon::ui {

namespace {

void cards_with_headings(const gui::Ui& cell, const ThemePalette& palette, std::initializer_list<const char*> headings) {
  std::vector<gui::StripSize> sizes(headings.size(), gui::StripSize::remainder());
  const auto cells = gui::compute_strip(cell.rect(), gui::Axis::horizontal, sizes, kItemSpacing.x);
  std::size_t i = 0;
  for (const char* h : headings) card(cell.child(cells[i++]), palette, std::string_view(h), nullptr);
}

}  // namespace

void header_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState& state,
                config::DisplayLanguage, const config::ExperimentalConfig&, const config::PaymentsConfig&,
                const BoardTextures&, float, float) {
  (void)state;
  cards_with_headings(cell, palette, {data.hebrew_date.c_str(), data.clock.c_str(), data.hayom_yom_he_title.c_str()});
}

void middle_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData& data, UiState&,
                config::DisplayLanguage, const config::ExperimentalConfig&, const config::PaymentsConfig&,
                const BoardTextures&, float, float) {
  (void)data;
  cards_with_headings(cell, palette, {"יהדות בהיסטוריה", "זמני היום", "HAYOM YOM"});
}

void bottom_row(const gui::Ui& cell, const ThemePalette& palette, const data::DisplayData&, UiState&,
                config::DisplayLanguage, const config::PaymentsConfig&, const BoardTextures&, float, float) {
  cards_with_headings(cell, palette, {"תהילים", "שיעורי לימוד", "לעילוי נשמת"});
}

}  // namespace kavlon::ui
