/*
 * Lays out and paints one frame of the full-screen board, with a countdown box and a test banner
 * over it when they apply. draw_board first builds the context that the row functions share, then
 * has the window divided into rows and paints from back to front: background, flash, rows,
 * overlays. The header row must be drawn before the countdown box, because it returns the clock's
 * rectangle that the box has to avoid. The compute functions draw nothing and depend on their
 * arguments alone, while UiState is passed on to the rows that take it.
 */
#include "ui/board.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/white_space.h"
#include "gui/area.h"
#include "gui/layout.h"
#include "text/visual.h"
#include "ui/optional_row.h"
#include "ui/rows.h"
#include "ui/scale.h"
#include "ui/status_ticker.h"

namespace kavlon::ui {

namespace {

// Shares of BoardLayout::row_base, not of the window's height. The bottom row has no share here,
// since it takes what the others leave.
struct Fractions {
  float header, middle, optional;
};

// Scale 0.6 itself belongs to the small case and 1.0 to the large one. The shares of a case add up
// to between 0.65 and 0.77; raising them takes height from the bottom row.
Fractions row_fractions(bool optional_row, float s) {
  if (optional_row) {
    if (s <= 0.6f) return {0.25f, 0.35f, 0.15f};
    if (s < 1.0f) return {0.25f, 0.34f, 0.16f};
    return {0.25f, 0.36f, 0.16f};
  }
  if (s <= 0.6f) return {0.27f, 0.38f, 0.0f};
  if (s < 1.0f) return {0.27f, 0.40f, 0.0f};
  return {0.27f, 0.43f, 0.0f};
}

const gui::Color kWhite{255, 255, 255, 255};

void draw_countdown_overlay(gui::Context& ctx, const std::string& text, gui::Vec2 window, gui::Rect clock) {
  const gui::TextStyle style{gui::kProportional, 28, kWhite};
  const gui::Vec2 size = ctx.fonts().measure(style.family, style.size, text);
  // The 28 and 20 are twice the text's inset of 14 and 10 used below, so the text sits centred in
  // the box; change them together.
  const gui::Rect box = compute_countdown_box({size.x + 28, size.y + 20}, window, clock);
  // Two points larger than the box on each side, leaving room for the border that is stroked along
  // its edge.
  gui::Area area(ctx, "##kavlon_countdown", box.shrunk(-2));
  const gui::Ui& ui = area.ui();
  ui.fill(box, gui::from_premultiplied(148, 0, 0, 210), 10);
  ui.stroke(box, kWhite, 2, 10);
  ui.text({box.min.x + 14, box.min.y + 10}, text, style);
}

void draw_test_banner(gui::Context& ctx, const std::string& text, const ThemePalette& palette) {
  constexpr std::string_view kHint = "Settings -> Testing can change day/time";
  // English only: at 1920 × 1080 the hint's capitals are still 12 pixels high.
  const float s = compute_scale(ctx.display_size());
  const gui::TextStyle first{gui::kProportional, 16 * s, palette.accent};
  const gui::TextStyle second{gui::kProportional, 14 * s, palette.muted_text};
  const gui::Vec2 a = ctx.fonts().measure(first.family, first.size, text);
  const gui::Vec2 b = ctx.fonts().measure(second.family, second.size, kHint);
  // The wider line sets the width, with 10 points on either side. The 12 in the height is 6 above
  // the first line and 6 below the second.
  const float w = std::max(a.x, b.x) + 20;
  const float h = a.y + kItemSpacing.y + b.y + 12;
  const gui::Rect box = gui::rect_xywh(10, 10, w, h);
  gui::Area area(ctx, "##kavlon_test_banner", box.shrunk(-1));
  const gui::Ui& ui = area.ui();
  // Opaque: let through, the header or a background picture behind it would decide whether
  // its text can be read.
  ui.fill(box, palette.card_fill);
  ui.stroke(box, palette.card_stroke, 1);
  ui.text({box.min.x + 10, box.min.y + 6}, text, first);
  ui.text({box.min.x + 10, box.min.y + 6 + a.y + kItemSpacing.y}, kHint, second);
}

}  // namespace

BoardLayout compute_board_layout(gui::Vec2 window, const data::DisplayData& data) {
  BoardLayout l;
  l.scale = compute_scale(window);
  const float s = l.scale;
  l.board = gui::Rect{{0, 0}, window}.shrunk(kBoardMargin);
  // A window smaller than its margins would turn the rectangle inside out; this gives it zero size
  // instead.
  l.board.max.x = std::max(l.board.max.x, l.board.min.x);
  l.board.max.y = std::max(l.board.max.y, l.board.min.y);
  const float L = l.board.height();
  // What is left once the status bar (42) and ticker (26) are taken off. At scale 1 and a board
  // 1000 high that is 932, so without the optional row the header gets 0.27 × 932 = 251.64. The
  // minimum of 1 keeps the row heights positive in a tiny window.
  l.row_base = std::max(L - 42 * s - 26 * s, 1.0f);
  // Text made of white space alone counts as none, so it does not open a row with nothing to read.
  l.show_laws = data.show_laws_and_customs_panel && !trim_white_space(data.laws_and_customs).empty();
  l.optional_row = data.show_daily_thought_panel || l.show_laws;
  const Fractions f = row_fractions(l.optional_row, s);
  const float H = l.row_base;
  // The order of these sizes is the order in which the cells are taken out below. The optional row
  // is added and read under the same condition; if the two differed, the rows after it would get
  // the wrong cells.
  std::vector<gui::StripSize> sizes = {gui::StripSize::fixed(H * f.header), gui::StripSize::fixed(H * f.middle)};
  if (l.optional_row) sizes.push_back(gui::StripSize::fixed(H * f.optional));
  sizes.push_back(gui::StripSize::remainder());
  sizes.push_back(gui::StripSize::fixed(42 * s));
  sizes.push_back(gui::StripSize::fixed(26 * s));
  const auto cells = gui::compute_strip(l.board, gui::Axis::vertical, sizes, kItemSpacing.y);
  std::size_t i = 0;
  l.header = cells[i++];
  l.middle = cells[i++];
  if (l.optional_row) l.optional = cells[i++];
  l.bottom = cells[i++];
  l.status = cells[i++];
  l.ticker = cells[i++];
  return l;
}

gui::Rect compute_countdown_box(gui::Vec2 size, gui::Vec2 window, gui::Rect clock) {
  const float x = window.x / 2 - size.x / 2;
  auto box_at = [&](float y) { return gui::rect_xywh(x, y, size.x, size.y); };
  const gui::Rect keep_out = clock.shrunk(-kCountdownClearance);
  const gui::Rect wanted = box_at(kCountdownTop);
  // With no clock to avoid, or when the box already clears it, the usual place stands.
  if (clock.empty() || wanted.intersected(keep_out).empty()) return wanted;
  // The nearer of the two places that clear the clock; above it only when the box still fits
  // under the window's top.
  const float above = keep_out.min.y - size.y;
  const float below = keep_out.max.y;
  // Both distances are measured from the usual top, and a tie goes above. Were that top 100, with
  // a box 60 high and a keep-out zone from 90 to 190, above would be 30 (70 away) and below 190
  // (90 away), so the box would go above.
  if (above >= 0 && kCountdownTop - above <= below - kCountdownTop) return box_at(above);
  return box_at(below);
}

std::string compute_countdown_text(std::chrono::seconds countdown, config::DisplayLanguage language) {
  const long long c = countdown.count();
  // Minutes are not carried into hours: 3725 seconds show as 62:05. A countdown already past zero
  // shows 00:00, as both parts are held at zero.
  const long long m = std::max(c / 60, 0LL);
  const long long r = std::max(c % 60, 0LL);
  char buf[64];
  if (language == config::DisplayLanguage::english) {
    std::snprintf(buf, sizeof buf, "Sof Zman Krias Shema in %02lld:%02lld", m, r);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "סוף זמן ק\"ש בעוד %02lld:%02lld", m, r);
  // Reordered for display only after the numbers are in place, so that words and digits are
  // arranged as one line.
  return text::visual(buf);
}

std::optional<std::string> compute_test_banner_text(std::int32_t day_offset,
                                                    std::optional<std::chrono::seconds> time_override) {
  if (day_offset == 0 && !time_override) return std::nullopt;
  std::string parts;
  if (day_offset > 0) parts = "+" + std::to_string(day_offset) + "d";
  // to_string brings the minus sign itself, while the plus above has to be added. An offset of 3
  // with an override of 45296 seconds gives "TEST: +3d 12:34:56".
  if (day_offset < 0) parts = std::to_string(day_offset) + "d";
  if (time_override) {
    const long long secs = time_override->count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    if (!parts.empty()) parts += ' ';
    parts += buf;
  }
  return "TEST: " + parts;
}

gui::Color compute_flash_color(double t, float hz) {
  // Each colour holds for 1/f seconds: at 2 the colour changes every half second, and t = 0.6
  // gives k = 1, the white one. The floor of 0.2 keeps a zero or negative rate from freezing or
  // reversing the count, so a colour lasts at most five seconds.
  const double f = std::max(static_cast<double>(hz), 0.2);
  const auto k = static_cast<long long>(t * f);
  if (k % 2 != 0) return {255, 255, 255, 35};
  return {220, 0, 0, 55};
}

// Palette and scroll speed are worked out here once per frame, so the rows and the test banner
// agree on them.
BoardContext compute_board_context(const data::DisplayData& data, const BoardTextures& textures,
                                   const RenderSettings& settings, float time_step) {
  return BoardContext{
      .data = data,
      .payments = settings.payments,
      .experimental = settings.experimental,
      .branding = settings.branding,
      .textures = textures,
      .palette = compute_palette(settings.theme),
      .language = settings.language,
      .time_step = time_step,
      .scroll_speed = clamp_scroll_speed(settings.scroll_speed_multiplier),
  };
}

void draw_board(gui::Context& ctx, const data::DisplayData& data, UiState& state, const BoardTextures& textures,
                const RenderSettings& settings, float time_step) {
  const BoardContext board = compute_board_context(data, textures, settings, time_step);
  const ThemePalette& palette = board.palette;
  const gui::Vec2 window = ctx.display_size();
  const BoardLayout layout = compute_board_layout(window, data);
  // Declared outside the block because the countdown box needs it after the board's area has
  // ended.
  gui::Rect clock;
  {
    gui::Area area(ctx, "##kavlon_board", gui::Rect{{0, 0}, window});
    const gui::Ui& ui = area.ui();
    ui.fill(ui.rect(), palette.board_background);
    const gui::Ui inside = ui.child(layout.board);
    if (textures.background) {
      inside.image(layout.board, textures.background->id, compute_white_tint(settings.branding.background_opacity));
    }
    // Painted over the background but before the rows, so the flash tints what lies behind the
    // cards and not their text. The setting governs the flash alone; the countdown box further
    // down depends only on there being a countdown.
    if (settings.alerts.sof_zman_ksh_enabled && data.sof_zman_shema_countdown) {
      inside.fill(layout.board, compute_flash_color(ImGui::GetTime(), settings.alerts.sof_zman_ksh_flash_hz));
    }
    clock = draw_header_row(inside.child(layout.header), board, state);
    draw_middle_row(inside.child(layout.middle), board, state);
    // Set only when at least one of the two panels is shown; the row is told which of them.
    if (layout.optional) {
      draw_optional_panels_row(inside.child(*layout.optional), board, state, data.show_daily_thought_panel,
                               layout.show_laws);
    }
    draw_bottom_row(inside.child(layout.bottom), board, state);
    draw_status_bar(inside.child(layout.status), board);
    draw_ticker(inside.child(layout.ticker), board, state);
    // ImGui may order the full-screen board after the overlays it creates later, which would
    // paint every card over the countdown box and the test banner, and a card's own overlay
    // (the live panel's buttons) is made beneath it: keep the board at the back, once the
    // cards have made theirs.
    area.send_to_back();
  }
  if (data.sof_zman_shema_countdown) {
    draw_countdown_overlay(ctx, compute_countdown_text(*data.sof_zman_shema_countdown, settings.language), window,
                           clock);
  }
  if (auto banner = compute_test_banner_text(settings.day_offset, settings.time_override)) {
    draw_test_banner(ctx, *banner, palette);
  }
}

}  // namespace kavlon::ui
