/*
 * Draws the daily-study card, scrolling its rows when they don't fit. compute_study_table lays the
 * rows out as if unscrolled and the painter shifts them. The scroll offset is read for this
 * frame's placement before advance_list_scroll updates the state, so what is painted always
 * matches the offset the frame began with.
 */
#include "gui/fonts.h"
#include "ui/auto_scroll.h"
#include "ui/bottom_cards.h"
#include "ui/card.h"
#include "ui/header_fit.h"
#include "ui/list_scroll.h"
#include "ui/scale.h"
#include "ui/study_table.h"

namespace kavlon::ui {

void draw_auto_scrolling_daily_study(const gui::Ui& cell, const BoardContext& board, std::string_view text, float size,
                                     ListScrollState& scroll) {
  const float s = board_scale(cell.context());
  const StudyTable table = compute_study_table(text, cell.rect(), size, font_measure(cell.fonts()),
                                               &gui::FontLibrary::line_height, readable_text_floor(s));
  // Blank text leaves the scroll state untouched and keeps a row height of 0 out of the placement
  // below.
  if (table.lines.empty()) return;
  const gui::Rect view = cell.rect();
  const ListPlacement place =
      compute_list_placement(view, table.row_height, table.gap, table.rows, std::nullopt, scroll.offset,
                             cell.context().point_scale().pixels_per_point);
  const float dy = -place.scroll;
  for (const StudyLine& l : table.lines) {
    // The rectangle and the text position take the same dy, so a line keeps its place within its
    // row.
    const gui::Rect row{{l.clip.min.x, l.clip.min.y + dy}, {l.clip.max.x, l.clip.max.y + dy}};
    cell.child(row).text({l.pos.x, l.pos.y + dy}, l.text, {l.family, l.size, board.palette.body_text});
  }
  const std::size_t visible = compute_visible_rows(view.height(), table.row_height, table.gap);
  advance_list_scroll(scroll, {table.rows, visible, table.row_height + table.gap, 0}, board.time_step,
                      board.scroll_speed);
}

void draw_shiurei_limud_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, study_heading(board.english()), [&](const gui::Ui& body) {
    draw_auto_scrolling_daily_study(body, board, board.data.shiurei_limud, study_base_size(s),
                                    state.daily_study_scroll);
  });
}

}  // namespace kavlon::ui
