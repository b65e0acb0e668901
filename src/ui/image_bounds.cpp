/*
 * Finds the largest picture sizes by running the board's layout functions for the given window,
 * with the optional row off and on, and for a heritage and a paper-light palette. Each result is
 * the maximum over those passes, so a new arrangement has to be added to the loops to be counted.
 */
#include "ui/image_bounds.h"

#include <algorithm>

#include "data/display_data.h"
#include "ui/board.h"
#include "ui/bottom_choice.h"
#include "ui/card.h"
#include "ui/donations_layout.h"
#include "ui/header_choice.h"
#include "ui/middle_choice.h"
#include "ui/theme.h"

namespace kavlon::ui {

BoardImageBounds compute_board_image_bounds(gui::Vec2 window) {
  BoardImageBounds b;
  // Width and height grow separately, so a bound may join the width of one arrangement to the
  // height of another. Negative sizes count as 0.
  const auto grow = [](gui::Vec2& v, gui::Vec2 size) {
    v.x = std::max(v.x, std::max(size.x, 0.0f));
    v.y = std::max(v.y, std::max(size.y, 0.0f));
  };
  // The rows' heights depend on whether the day shows the optional row.
  for (const bool optional_row : {false, true}) {
    data::DisplayData day;
    day.show_daily_thought_panel = optional_row;
    const BoardLayout layout = compute_board_layout(window, day);
    const float s = layout.scale;
    grow(b.background, {layout.board.width(), layout.board.height()});
    grow(b.logo, {layout.ticker.width(), layout.ticker.height() - 4});
    for (const bool heritage : {true, false}) {
      const CardLook look =
          compute_card_look(compute_palette(heritage ? config::ThemePreset::heritage : config::ThemePreset::paper_light), s);
      const auto header = compute_header_cells(layout.header, heritage, kItemSpacing.x);
      const auto middle = compute_middle_cells(layout.middle, kItemSpacing.x);
      const auto bottom = compute_bottom_cells(layout.bottom, kItemSpacing.x);
      // The masthead's right section sits inside its cell; the cell bounds it.
      for (const gui::Rect& cell : {header[2], middle[0], middle[2], bottom[0], bottom[1], bottom[2]}) {
        // The area is measured inside the card's content, after the look's frame and heading have
        // taken their share.
        const gui::Rect area = compute_donation_image_area(compute_card_rects(cell, look).content, s);
        grow(b.payment, {area.width(), area.height()});
      }
    }
  }
  return b;
}

}  // namespace kavlon::ui
