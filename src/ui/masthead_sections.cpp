/*
 * Draws the masthead's date, clock and right-hand sections, each from the top of its cell
 * downwards. The date and clock sections move a shared cursor, `Flow`, whose `y` is where the next
 * line starts, so the order of the calls is the order on screen. The right section may instead
 * give its whole cell to the donations or live panel. Sizes follow the board scale, except for the
 * section margins and divider, which are in plain points.
 */
#include "ui/masthead_sections.h"

#include <algorithm>
#include <cctype>

#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/auto_scroll.h"
#include "ui/donations_card.h"
#include "ui/header_choice.h"
#include "ui/header_fit.h"
#include "ui/header_live_panel.h"
#include "ui/heritage_cards.h"
#include "ui/heritage_layout.h"
#include "ui/scale.h"

namespace kavlon::ui {

namespace {

// A top-down flow of items centred horizontally, `kItemSpacing.y` apart.
struct Flow {
  const gui::Ui& ui;
  float y;
  float remaining() const { return ui.rect().max.y - y; }
  // Returns the painted text's rectangle.
  gui::Rect label(std::string_view logical, const gui::TextStyle& style, gui::LineTransform transform = nullptr) {
    const gui::Rect r = ui.rect();
    const gui::Rect painted =
        ui.child({{r.min.x, y}, {r.max.x, y + style.size}}).label(logical, style, gui::Align::center, transform);
    // Advances by the nominal text size, not by the painted height, so the rows below keep their
    // place whatever the text is. An added `space` comes on top of this item spacing.
    y += style.size + kItemSpacing.y;
    return painted;
  }
  void space(float v) { y += v; }
};

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  // The cast matters: `toupper` is defined only for unsigned char values and EOF, and a byte of a
  // non-ASCII character may be negative as a plain char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

float compute_masthead_heading_size(float s, float width, const std::function<float(float)>& measure) {
  return compute_fitted_size(46 * s, 16 * s, width, measure);
}

void draw_masthead_section(const gui::Ui& cell, const ThemePalette& palette, bool divider,
                           const std::function<void(const gui::Ui&)>& body) {
  const gui::Rect r = cell.rect();
  body(cell.child(r.shrunk(18, 14, 18, 14)));
  // The divider is inset 18 points at both ends, so a section 36 points high or less has no length
  // left for it. It lies in the right margin, outside the body's cell.
  if (divider && r.height() > 36) {
    cell.fill({{r.max.x - 1.5f, r.min.y + 18}, {r.max.x - 0.5f, r.max.y - 18}},
              gui::scale_premultiplied(palette.feature_text, 0.2f));
  }
}

float draw_masthead_label(const gui::Ui& cell, const ThemePalette& palette, std::string_view text) {
  const float s = board_scale(cell.context());
  const gui::Rect r = cell.rect();
  // The row is as high as the taller of dot and text, and both are centred on `cy`. At s = 1 it is
  // 19 points high, and the 7 point dot runs from 6 to 13.
  const float h = std::max(7 * s, kSmallTextSize * s);
  const float cy = r.min.y + h / 2;
  cell.fill(gui::rect_xywh(r.min.x, cy - 3.5f * s, 7 * s, 7 * s), palette.feature_accent, 3.5f * s);
  const gui::TextStyle style{gui::kProportional, kSmallTextSize * s,
                             gui::scale_premultiplied(palette.feature_text, 0.65f)};
  cell.child({{r.min.x + 7 * s + kItemSpacing.x, cy - style.size / 2}, {r.max.x, cy + style.size / 2}})
      .label(text, style, gui::Align::left, &text::visual);
  // The item spacing below the row is not included; callers add it themselves.
  return h;
}

void draw_left_header_panel(const gui::Ui& cell, const BoardContext& board) {
  const ThemePalette& palette = board.palette;
  const data::DisplayData& data = board.data;
  const float s = board_scale(cell.context());
  Flow f{cell, cell.rect().min.y};
  f.label(upper_ascii(data.weekday_en), {gui::kProportional, 14 * s, palette.feature_accent});
  // A tenth of the height left below the weekday, kept within 6 to 18 points: 100 left gives 10,
  // 300 gives 18. A cell already overrun still gets 6.
  f.space(std::clamp(f.remaining() * 0.1f, 6.0f, 18.0f));
  const std::string heading = date_heading_he(data);
  const std::string heading_visual = text::visual(heading);
  // Measures the visual-order string because that is the form painted below, so the fitted width
  // matches the drawn heading.
  const float z = compute_masthead_heading_size(s, cell.rect().width(), [&](float size) {
    return cell.fonts().measure(gui::kProportional, size, heading_visual).x;
  });
  f.label(heading, {gui::kProportional, z, palette.feature_text}, &text::visual);
  f.space(8 * s);
  f.label(data.hebrew_date, {gui::kProportional, 23 * s, palette.feature_text}, &text::visual);
  f.space(3 * s);
  f.label(data.gregorian_date, {gui::kProportional, 18 * s, gui::scale_premultiplied(palette.feature_text, 0.72f)});
}

gui::Rect draw_center_header_panel(const gui::Ui& cell, const BoardContext& board) {
  const float s = board_scale(cell.context());
  const gui::Rect r = cell.rect();
  Flow f{cell, r.min.y};
  // The caption's row takes the space that once stood between it and the clock, so the clock's
  // detail lines, which share what is left, keep their size.
  f.space(draw_masthead_label(cell, board.palette, "זמן נוכחי") + kItemSpacing.y);
  const gui::Rect clock = f.label(board.data.clock, {gui::kProportional, 64 * s, board.palette.feature_text});
  // Skipped when the clock row has used up the cell, as the child would then have no height.
  if (f.y < r.max.y) draw_clock_detail_lines(cell.child({{r.min.x, f.y}, r.max}), board, true, s);
  return clock;
}

void draw_right_header_panel(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  // Either replacement takes the whole cell, label row included, and returns; the other choices
  // fall through to the Hebrew Hayom Yom.
  switch (choose_header_right(board.payments, board.experimental)) {
    case PlaceCard::donations: draw_payment_panel(cell, board, board.english()); return;
    case PlaceCard::live_panel:
      draw_live_panel(cell, board.palette, state, board.experimental, board.english());
      return;
    default: break;
  }
  const float s = board_scale(cell.context());
  const gui::Rect r = cell.rect();
  const float label = draw_masthead_label(cell, board.palette, board.data.hayom_yom_he_title);
  const float top = r.min.y + label + kItemSpacing.y + 17 * s;
  // With no room under the label the text is not drawn, and its scroll state stays as it was.
  if (top >= r.max.y) return;
  // The scrolling text is given a copy of the context because `board` is const: only this call
  // sees the feature colour as `body_text`.
  BoardContext on_masthead = board;
  on_masthead.palette.body_text = board.palette.feature_text;
  draw_auto_scrolling_text(cell.child({{r.min.x, top}, r.max}), "hayom_yom_he", on_masthead, board.data.hayom_yom_he,
                           gui::Align::right, state.hayom_yom_he_scroll, kSmallTextSize * s, TextOrder::visual);
}

}  // namespace kavlon::ui
