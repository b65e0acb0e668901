#pragma once
// Simple HTML (the Jewish history entry of a raw day page) turned into styled text runs. Only
// a, b, strong, i, em, u, span, p, br and div are understood; every other tag is dropped and
// the text on both sides of it stays one run. Nothing is folded: white space and line feeds of
// the source are kept.

#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/layout.h"

namespace kavlon::ui {

// The toolkit's default text format, used for the line feeds that p, br and div add.
inline constexpr float kHtmlBreakSize = 14.0f;
inline constexpr gui::Color kHtmlBreakColor{160, 160, 160, 255};

// Runs in source order: bold and italic text in the "bold" family (never slanted), text inside
// a link in `link_color`, everything else in the proportional family in `text_color`, all at
// `size`. Entities &nbsp; &amp; &quot; &#39; &lt; &gt; &ndash; &mdash; are decoded in that order,
// each over the result of the one before; others stay as written.
std::vector<gui::TextRun> compute_simple_html_runs(std::string_view html, gui::Color text_color,
                                                   gui::Color link_color, float size);

// The entity decoding applied to each run.
std::string decode_simple_html_entities(std::string_view run);

}  // namespace kavlon::ui
