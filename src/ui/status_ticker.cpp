/*
 * Paints the status bar and the ticker band, and keeps the ticker text moving from frame to frame.
 * draw_ticker works from back to front: the band's fill, the logo where compute_logo_rect puts it,
 * then the text at the offset from advance_ticker. That offset and the hash of the last text live
 * in UiState, so advance_ticker has to run once per frame: a second call would move the text
 * twice.
 */
#include "ui/status_ticker.h"

#include <algorithm>
#include <cmath>

#include "text/visual.h"
#include "ui/scale.h"
#include "ui/text_hash.h"

namespace kavlon::ui {

gui::Color compute_white_tint(float a) {
  // std::clamp passes NaN through and casting NaN to int is undefined, so NaN becomes 0 first. An
  // opacity of 0.5 gives 127.5, cut to 127.
  const float clamped = std::clamp(std::isnan(a) ? 0.0f : a, 0.0f, 1.0f);
  const auto v = static_cast<std::uint8_t>(std::min(static_cast<int>(clamped * 255.0f), 255));
  return gui::from_premultiplied(v, v, v, v);
}

void draw_status_bar(const gui::Ui& cell, const BoardContext& board) {
  const ThemePalette& palette = board.palette;
  const float s = board_scale(cell.context());
  const gui::Rect frame = cell.rect().shrunk(3, 2, 3, 2);
  const float rounding = palette.is_heritage ? 0.0f : 8.0f;
  cell.fill(frame, palette.card_fill, rounding);
  cell.stroke(frame, palette.card_stroke, 1.25f, rounding);
  const gui::Ui inner = cell.child(frame.shrunk(12, 6, 12, 6));
  inner.centered_label(board.data.status_line, {gui::kProportional, kStatusTextSize * s, palette.body_text},
                       &text::visual);
}

float advance_ticker(UiState& state, std::uint64_t text_hash, float band_width, float text_width, float time_step) {
  // New text still takes this frame's step: with a band of 800 and a step of 0.1 s it is first
  // painted at 791.
  if (text_hash != state.ticker_text_hash) {
    state.ticker_text_hash = text_hash;
    state.ticker_offset = band_width;
  }
  if (!(time_step > 0) || !std::isfinite(time_step)) time_step = 0;  // never backwards, never NaN
  float o = state.ticker_offset;
  if (o == 0.0f || !std::isfinite(o)) o = band_width;
  o -= kTickerSpeed * time_step;
  // A text 200 wide still counts as inside at offset -200 and restarts only beyond that.
  if (text_width + o < 0) o = band_width;
  state.ticker_offset = o;
  return o;
}

std::optional<gui::Rect> compute_logo_rect(gui::Rect band, const Texture& logo, const config::BrandingConfig& branding) {
  const float h = std::clamp(branding.logo_height, 0.0f, std::max(band.height() - 4.0f, 0.0f));
  // The negated tests also reject NaN, for which a plain "<= 0" would be false.
  if (!(h > 0) || !(branding.logo_opacity > 0)) return std::nullopt;
  // Keeps the image's proportions: 200 × 100 at h = 30 gives w = 60. An image height of 0 can't be
  // divided by, so the logo is then square.
  const float w = logo.height == 0 ? h : logo.width * h / logo.height;
  float cx = band.center().x;
  if (branding.logo_position == config::LogoPosition::left) cx = band.min.x + 2 + w / 2;
  if (branding.logo_position == config::LogoPosition::right) cx = band.max.x - 2 - w / 2;
  const float cy = band.center().y;
  return gui::Rect{{cx - w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}};
}

void draw_ticker(const gui::Ui& cell, const BoardContext& board, UiState& state) {
  const ThemePalette& palette = board.palette;
  const std::string_view text = board.data.ticker;
  const std::optional<Texture>& logo = board.textures.logo;
  const config::BrandingConfig& branding = board.branding;
  const float s = board_scale(cell.context());
  const gui::Rect band = cell.rect();
  cell.fill(band, palette.ticker_band, palette.is_heritage ? 0.0f : 6.0f);
  const std::uint64_t hash = compute_text_hash(text);
  if (logo) {
    if (auto r = compute_logo_rect(band, *logo, branding)) {
      cell.image(*r, logo->id, compute_white_tint(std::min(branding.logo_opacity, 1.0f)));
    }
  }
  // One line: line breaks and tabs (no glyph in the fonts) become spaces; a Hebrew ticker is
  // drawn in visual order.
  std::string line(text);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  // Reordered before measuring, so that the width deciding when the text has left the band is that
  // of the string drawn.
  line = text::visual(line);
  const gui::TextStyle style{gui::kProportional, kSmallTextSize * s,
                            palette.dark ? palette.muted_text : palette.heading_band_text};
  const gui::Vec2 size = cell.measure(line, style);
  const float o = advance_ticker(state, hash, band.width(), size.x, board.time_step);
  if (!line.empty()) cell.text({band.min.x + o, band.center().y - size.y / 2}, line, style);
}

}  // namespace kavlon::ui
