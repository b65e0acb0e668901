#pragma once
// Simple HTML drawn as auto-scrolling styled text, rebuilt only when the text, the colours,
// the width or the size change.

#include <string_view>

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/header_fit.h"
#include "ui/html_cache.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Hash of the palette's text colours (body, muted, accent) for the cache key.
std::uint64_t compute_html_colors_hash(const ThemePalette& palette);

// Brings `cache` up to date for the trimmed `html` in a block `width` points wide at `size`;
// true when it was rebuilt. `measure` measures a piece of one run.
bool update_rich_html_cache(RichHtmlCache& cache, std::string_view html, const ThemePalette& palette, float width,
                            float size, const SizedMeasureFn& measure);

// Draws `html` (trimmed; nothing when empty) into `cell` as styled text scrolled by `scroll`,
// then advances the scroll state.
void draw_auto_scrolling_rich_html_cached(const gui::Ui& cell, std::string_view area_name, const BoardContext& board,
                                          std::string_view html, RichHtmlCache& cache, AutoScrollState& scroll,
                                          float size);

}  // namespace kavlon::ui
