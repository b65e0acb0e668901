/*
 * Draws up to two text cards side by side. The row function picks the cells, headings and texts,
 * and passes each card its own scroll state and area name. The card function then chooses between
 * justified left-to-right text and visual-order text.
 */
#include "ui/optional_row.h"

#include "base/white_space.h"
#include "gui/layout.h"
#include "text/unicode.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/card.h"
#include "ui/justify_block.h"
#include "ui/scale.h"

namespace kavlon::ui {

std::vector<gui::Rect> compute_optional_cells(gui::Rect row, int cards) {
  // Zero is treated like one, giving a single full-width cell.
  if (cards <= 1) {
    const gui::StripSize one[] = {gui::StripSize::relative(1.0f)};
    return gui::compute_strip(row, gui::Axis::horizontal, one, kItemSpacing.x);
  }
  const gui::StripSize two[] = {gui::StripSize::relative(0.5f), gui::StripSize::remainder()};
  return gui::compute_strip(row, gui::Axis::horizontal, two, kItemSpacing.x);
}

void draw_optional_panels_row(const gui::Ui& cell, const BoardContext& board, UiState& state, bool show_daily_thought,
                              bool show_laws) {
  const data::DisplayData& data = board.data;
  const bool english = board.english();
  const int n = (show_daily_thought ? 1 : 0) + (show_laws ? 1 : 0);
  if (n == 0) return;
  const auto cells = compute_optional_cells(cell.rect(), n);
  // Cells are handed out in drawing order, not tied to a card: Laws and Customs gets the second
  // cell when both show, but cell 0, the full width, when it is alone.
  std::size_t next = 0;
  if (show_daily_thought) {
    // A text of white space alone counts as missing and is replaced by the notice. Laws and
    // Customs has no such notice, so its card keeps just the heading.
    const bool empty = trim_white_space(data.daily_thought).empty();
    const std::string_view text = !empty ? std::string_view(data.daily_thought)
                                         : (english ? "No Daily Thought available for this date."
                                                    : "לא נמצאה חשיבה יומית לתאריך זה");
    draw_optional_text_panel(cell.child(cells[next++]), board, english ? "Daily Thought" : "חשיבה יומית", text,
                             "daily_thought", state.daily_thought_scroll);
  }
  if (show_laws) {
    draw_optional_text_panel(cell.child(cells[next++]), board, english ? "Laws and Customs" : "הלכות ומנהגים",
                             data.laws_and_customs, "laws_and_customs", state.laws_and_customs_scroll);
  }
}

void draw_optional_text_panel(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                              std::string_view text, std::string_view area_name, AutoScrollState& scroll_state) {
  draw_card(cell, board.palette, heading, [&](const gui::Ui& body) {
    const std::string_view trimmed = trim_white_space(text);
    // Leaves before the scrolling call, so an empty text does not touch the scroll state.
    if (trimmed.empty()) return;
    const float s = board_scale(body.context());
    const float size = kSmallTextSize * s;
    // Justifies only text that has Latin letters and no Hebrew. Mixed text, or digits alone, takes
    // the visual-order path below.
    if (!text::contains_hebrew(trimmed) && text::contains_ascii_letter(trimmed)) {
      const std::string justified = justify_ltr_block(body, trimmed, size);
      draw_auto_scrolling_text(body, area_name, board, justified, gui::Align::left, scroll_state, size);
      return;
    }
    // The side follows the board's language, not the text's: Hebrew text on an English board
    // starts at the left.
    const gui::Align align = board.language == config::DisplayLanguage::hebrew ? gui::Align::right : gui::Align::left;
    draw_auto_scrolling_text(body, area_name, board, trimmed, align, scroll_state, size, TextOrder::visual);
  });
}

}  // namespace kavlon::ui
