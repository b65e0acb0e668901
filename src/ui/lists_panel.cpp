/*
 * Draws the three times lists of the board's centre, as separate cards in the heritage look or as
 * sections of one framed panel otherwise. Both ways end in draw_list_body, which lays out the
 * rows, draws them at the current scroll offset and then advances that offset for the next frame.
 * The caller's UiState holds a separate scroll state for each list, so they move independently.
 */
#include "ui/lists_panel.h"

#include <algorithm>
#include <optional>

#include "gui/fonts.h"
#include "gui/layout.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/card.h"
#include "ui/header_fit.h"
#include "ui/list_scroll.h"
#include "ui/lists_panel_layout.h"
#include "ui/scale.h"
#include "ui/times_list.h"

namespace kavlon::ui {

// The rows are laid out unscrolled, and scrolling is applied as a vertical shift while drawing. An
// empty list returns at once and leaves its scroll state as it was.
void draw_list_body(const gui::Ui& cell, const BoardContext& board, const std::vector<data::TimeLabel>& rows,
                    ListScrollState& scroll) {
  if (rows.empty()) return;
  const ThemePalette& palette = board.palette;
  const float s = board_scale(cell.context());
  const ListBody body =
      compute_list_body(rows, cell.rect(), s, font_measure(cell.fonts()), readable_text_floor(s));
  const gui::Rect view = cell.rect();
  std::optional<std::size_t> highlight;
  // The first highlighted row is the one that can be pinned; later ones scroll like the rest.
  for (std::size_t i = 0; i < body.rows.size() && !highlight; ++i) {
    if (body.rows[i].highlight) highlight = i;
  }
  const ListPlacement place =
      compute_list_placement(view, body.row_height, body.gap, body.rows.size(), highlight, scroll.offset,
                             cell.context().point_scale().pixels_per_point);
  auto draw_row = [&](const gui::Ui& ui, const ListRowDraw& r, float dy) {
    auto shifted = [dy](gui::Vec2 p) { return gui::Vec2{p.x, p.y + dy}; };
    const gui::Color c = r.highlight ? palette.highlight_text : palette.body_text;
    if (r.band) ui.fill({shifted(r.band->min), shifted(r.band->max)}, palette.highlight_band, kListBandRadius);
    ui.text(shifted(r.time_pos), r.time, {gui::kMonospace, body.size, c});
    ui.text(shifted(r.label_pos), r.label, {gui::kProportional, body.size, c});
  };
  // Moving rows are drawn in the reduced area, so they do not run under the pinned row. The pinned
  // row is drawn through the full cell because its slot lies outside that area.
  const gui::Ui moving = cell.child(place.rows_clip);
  for (std::size_t i = 0; i < body.rows.size(); ++i) {
    // An empty `pinned` differs from every index, so without a pinned row all rows are drawn here.
    if (i != place.pinned) draw_row(moving, body.rows[i], -place.scroll);
  }
  if (place.pinned) {
    // Where the row stands unscrolled. For row 2 with a step of 35 in a view starting at 100 that
    // is 170, so pinning it at 100 shifts it by -70.
    const float top = view.min.y + static_cast<float>(*place.pinned) * (body.row_height + body.gap);
    draw_row(cell, body.rows[*place.pinned], place.pinned_top - top);
  }
  // Row height and gap must be the ones used for the placement above, or the rests would no longer
  // fall on whole rows.
  const std::size_t visible = compute_visible_rows(view.height(), body.row_height, body.gap);
  advance_list_scroll(scroll,
                      {body.rows.size(), visible, body.row_height + body.gap,
                       compute_first_rest(body.rows.size(), visible, highlight)},
                      board.time_step, board.scroll_speed);
}

// The card draws the frame and heading and passes its inner area on to the list.
void draw_heritage_list_panel(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                              const std::vector<data::TimeLabel>& rows, ListScrollState& scroll) {
  draw_card(cell, board.palette, heading, [&](const gui::Ui& body) { draw_list_body(body, board, rows, scroll); });
}

// Heading and list are stacked inside an inset frame. The heading has a fixed scaled height and
// the list takes what is left; the outline goes on last, over the content.
void draw_schedule_section(const gui::Ui& cell, const BoardContext& board, std::string_view heading,
                           const std::vector<data::TimeLabel>& rows, ListScrollState& scroll) {
  const ThemePalette& palette = board.palette;
  const float s = board_scale(cell.context());
  const gui::Rect frame = cell.rect().shrunk(kSectionOuter);
  cell.fill(frame, {0, 0, 0, 22}, 8);
  const gui::Rect content = frame.shrunk(kSectionInnerX, kSectionInnerY, kSectionInnerX, kSectionInnerY);
  const gui::StripSize sizes[] = {gui::StripSize::fixed(kSectionHeading * s), gui::StripSize::remainder()};
  const auto cells = gui::compute_strip(content, gui::Axis::vertical, sizes, kItemSpacing.y);
  draw_section_heading(cell.child(cells[0]), heading, palette.accent, kSmallTextSize);
  draw_list_body(cell.child(cells[1]), board, rows, scroll);
  cell.stroke(frame, gui::scale_premultiplied(palette.feature_text, 0.14f), 1, 8);
}

void draw_command_center_title(const gui::Ui& cell, const ThemePalette& palette, std::string_view text) {
  const float s = board_scale(cell.context());
  const gui::Rect r = cell.rect();
  const float cy = r.center().y;
  const float dot = 8 * s;
  // A square of side 7 with a corner radius of 3.5 makes a round dot.
  cell.fill(gui::rect_xywh(r.min.x + dot / 2 - 3.5f * s, cy - 3.5f * s, 7 * s, 7 * s), palette.accent, 3.5f * s);
  const gui::TextStyle style{gui::kProportional, kSmallTextSize * s, palette.feature_text};
  const float x = r.min.x + dot + kItemSpacing.x;
  const gui::Rect label = cell.child({{x, cy - style.size / 2}, {r.max.x, cy + style.size / 2}})
                              .label(text, style, gui::Align::left, &text::visual);
  // The line starts after the label's returned rectangle, so it follows the drawn width of the
  // text. A title that reaches the right edge gets no line.
  const float line_x = label.max.x + kItemSpacing.x;
  if (line_x < r.max.x) {
    cell.fill({{line_x, cy - 0.5f}, {r.max.x, cy + 0.5f}}, gui::scale_premultiplied(palette.feature_text, 0.18f));
  }
}

// Works out the smallest useful section height, lets the layout share out the cell, then paints in
// the style of the palette.
void draw_center_lists_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const ThemePalette& palette = board.palette;
  const data::DisplayData& data = board.data;
  const float s = board_scale(cell.context());
  const ListHeadings h = list_headings(board.language);
  // A card or section must hold at least one row at the readable text size.
  float chrome = 2 * kSectionOuter + 2 * kSectionInnerY + kSectionHeading * s + kItemSpacing.y;
  if (palette.is_heritage) {
    // The card's own share of the height is found by laying out a card 1000 high and subtracting
    // its content: a content height of 940 would mean 60 of frame and heading.
    const gui::Rect probe = gui::rect_xywh(0, 0, 100, 1000);
    chrome = probe.height() - compute_card_rects(probe, compute_card_look(palette, s)).content.height();
  }
  // Dividing a text size by the text-to-row ratio gives the row height it needs, so the minimum is
  // the surroundings plus one readable row.
  const float min_section = chrome + readable_text_floor(s) / kListTextToRow;
  const CenterListsCells c =
      compute_center_lists_cells(cell.rect(), palette.is_heritage, s, kItemSpacing, min_section);
  if (palette.is_heritage) {
    draw_heritage_list_panel(cell.child(c.zmanim), board, h.zmanim, data.zmanim, state.zmanim_scroll);
    draw_heritage_list_panel(cell.child(c.tefillos), board, h.tefillos, data.services, state.services_scroll);
    draw_heritage_list_panel(cell.child(c.classes), board, h.classes, data.classes, state.classes_scroll);
    return;
  }
  // The section painters take their colours from the context, so the panel's text and accent
  // colours are set in a copy. Highlight colours stay as they are.
  BoardContext lists = board;
  lists.palette.body_text = palette.feature_text;
  lists.palette.accent = palette.feature_accent;
  cell.fill(c.panel_frame, palette.feature_fill, 12);
  draw_command_center_title(cell.child(c.title), lists.palette, h.title);
  draw_schedule_section(cell.child(c.zmanim), lists, h.zmanim, data.zmanim, state.zmanim_scroll);
  draw_schedule_section(cell.child(c.tefillos), lists, h.tefillos, data.services, state.services_scroll);
  draw_schedule_section(cell.child(c.classes), lists, h.classes, data.classes, state.classes_scroll);
  // Drawn last so that the sections do not cover the outline, and with the board's own accent, not
  // the one set in the copy.
  cell.stroke(c.panel_frame, gui::scale_premultiplied(palette.accent, 0.55f), 1.5f, 12);
}

}  // namespace kavlon::ui
