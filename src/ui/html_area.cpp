/*
 * Draws simple HTML as scrolling text, keeping its layout between frames. Each draw compares the
 * text, colours, width and size with those of the cached layout and rebuilds it only when one
 * differs. The pieces are then drawn at the current scroll offset, and the scroll state is
 * advanced for the next frame.
 */
#include "ui/html_area.h"

#include <algorithm>

#include "base/white_space.h"
#include "ui/auto_scroll.h"
#include "ui/html_runs.h"
#include "ui/justify_block.h"
#include "ui/text_hash.h"

namespace kavlon::ui {

std::uint64_t compute_html_colors_hash(const ThemePalette& palette) {
  std::string bytes;
  // The runs carry their colours inside the cached layout, so a colour they use must be listed
  // here or a theme change would leave the old one on screen.
  for (const gui::Color c : {palette.body_text, palette.muted_text, palette.accent}) {
    bytes += std::string{'\x04', 0, 0, 0, 0, 0, 0, 0};
    bytes += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b), static_cast<char>(c.a)};
  }
  return compute_text_hash(bytes);
}

bool update_rich_html_cache(RichHtmlCache& cache, std::string_view html, const ThemePalette& palette, float width,
                            float size, const SizedMeasureFn& measure) {
  const std::string_view trimmed = trim_white_space(html);
  const std::uint64_t th = compute_text_hash(trimmed);
  const std::uint64_t ch = compute_html_colors_hash(palette);
  // Width and size are compared as the integers justify_tenths returns, so a difference it drops
  // does not force a new layout.
  const std::int32_t wt = justify_tenths(width);
  const std::int32_t st = justify_tenths(size);
  if (cache.layout && th == cache.text_hash && ch == cache.colors_hash && wt == cache.width_tenths &&
      st == cache.size_tenths) {
    return false;
  }
  cache.text_hash = th;
  cache.colors_hash = ch;
  cache.width_tenths = wt;
  cache.size_tenths = st;
  auto layout = std::make_shared<RichHtmlLayout>();
  layout->runs = compute_simple_html_runs(trimmed, palette.body_text, palette.accent, size);
  const auto& runs = layout->runs;
  // The runs must be complete by now, since placed pieces refer to them by index; both stay
  // together in one object for that reason. The minimum of 40 points keeps a very narrow cell from
  // asking for lines of almost no width.
  layout->block = gui::layout_runs(runs, std::max(width, 40.0f), [&](std::size_t k, std::string_view piece) {
    return measure(runs[k].family, runs[k].size, piece);
  });
  // Replaces the pointer instead of editing the old layout, so whoever still holds that one sees
  // no change.
  cache.layout = std::move(layout);
  return true;
}

void draw_auto_scrolling_rich_html_cached(const gui::Ui& cell, std::string_view, const BoardContext& board,
                                          std::string_view html, RichHtmlCache& cache, AutoScrollState& scroll,
                                          float size) {
  if (trim_white_space(html).empty()) return;
  const gui::Rect view = cell.rect();
  update_rich_html_cache(cache, html, board.palette, view.width(), size, font_measure(cell.fonts()));
  // Holding a share of the layout keeps it alive for the whole draw, whatever happens to the cache
  // meanwhile.
  const std::shared_ptr<const RichHtmlLayout> layout = cache.layout;
  const gui::Ui content = cell.scrolled(view, compute_shown_offset(scroll, layout->block.height, view.height(),
                                                                   cell.context().point_scale().pixels_per_point));
  const gui::Vec2 origin = content.rect().min;
  for (const gui::PlacedRun& p : layout->block.pieces) {
    const gui::TextRun& run = layout->runs[p.run];
    const float top = origin.y + p.pos.y;
    // Skips pieces wholly outside the visible area, taking the run's size as the piece's height.
    if (top > content.clip().max.y || top + run.size < content.clip().min.y) continue;
    content.text({origin.x + p.pos.x, top}, p.text, {run.family, run.size, run.color});
  }
  // Comes after drawing, so the movement shows in the next frame. Blank HTML returns earlier and
  // leaves the scroll state as it was.
  advance_scroll(scroll, layout->block.height, view.height(), board.time_step, board.scroll_speed);
}

}  // namespace kavlon::ui
