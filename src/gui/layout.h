#pragma once
// Pure layout of the toolkit layer: strip cells and text lines. No drawing happens here, so
// every rule is testable without a frame.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "text/visual.h"

namespace kavlon::gui {

// --- Strips -------------------------------------------------------------------------------

enum class Axis { horizontal, vertical };

// One cell of a strip: a fixed length in points, a fraction of the strip's whole length (gaps
// not deducted), or a share of what is left after every other cell and every gap.
struct StripSize {
  enum class Kind { fixed, relative, remainder };
  Kind kind = Kind::remainder;
  float value = 0;
  static StripSize fixed(float points) { return {Kind::fixed, points}; }
  static StripSize relative(float fraction) { return {Kind::relative, fraction}; }
  static StripSize remainder() { return {Kind::remainder, 0}; }
};

// Lays the cells out one after the other along `axis` from the area's start, `gap` points
// apart; the other axis spans the area. Remainder cells share what is left equally and never
// get less than 0. Cells may run past the area's end (relative cells plus gaps); callers clip.
std::vector<Rect> compute_strip(Rect area, Axis axis, std::span<const StripSize> sizes, float gap);

// --- Text lines ---------------------------------------------------------------------------

// Width in points of a text on one line, in one font at one size.
using MeasureFn = std::function<float(std::string_view)>;
// Turns one logical line into the order it is drawn in (text::visual for Hebrew).
using LineTransform = std::string (*)(std::string_view);
// Turns the wrapped lines of one paragraph (byte spans of it, in logical order) into the order
// they are drawn in: text::visual_lines for Hebrew, which gives the whole paragraph one
// direction, so a line that happens to start with a word of the other script keeps it.
using ParagraphTransform = std::vector<std::string> (*)(std::string_view paragraph,
                                                        std::span<const text::LineSpan> lines);

inline constexpr std::string_view kEllipsis = "\u2026";

// Breaks `text` into lines no wider than `width`, in logical order: at line feeds, then
// greedily at spaces (spaces inside a line are kept as they are, the ones at a break are
// dropped); a word wider than the line is broken between characters. An empty text gives no
// lines.
std::vector<std::string> wrap_lines(std::string_view text, float width, const MeasureFn& measure);

// The text itself when it fits `width`; otherwise its longest logical prefix followed by "…"
// that fits (just "…" when nothing else does). Applied before any reordering, so a Hebrew line
// loses its logical end.
std::string truncate_to_width(std::string_view text, float width, const MeasureFn& measure);

struct TextLine {
  std::string text;  // as drawn
  float x = 0;       // offset of the line's left edge from the block's left edge
  float y = 0;       // offset of the line's top from the block's top
  float width = 0;
};

struct TextBlock {
  std::vector<TextLine> lines;
  float height = 0;  // lines × line height
};

// Wraps (logical order), then turns each paragraph's lines into drawing order with `transform`
// (may be null), then aligns each line within `width`.
TextBlock layout_text(std::string_view text, float width, Align align, float line_height,
                      const MeasureFn& measure, ParagraphTransform transform = nullptr);

// --- Rich text ----------------------------------------------------------------------------

struct TextRun {
  std::string text;
  std::string family;
  float size = 16;
  Color color;
};

struct PlacedRun {
  std::string text;
  std::size_t run = 0;  // index of the source run (its family, size and colour)
  Vec2 pos;             // top left, relative to the block
  float width = 0;
};

struct RichBlock {
  std::vector<PlacedRun> pieces;
  float height = 0;
};

// Flows left-to-right runs into lines no wider than `width`, breaking at spaces (a line feed
// inside a run forces a break). Each line is as tall as its tallest run; `measure_run`
// measures a piece of run k.
RichBlock layout_runs(std::span<const TextRun> runs, float width,
                      const std::function<float(std::size_t, std::string_view)>& measure_run);

}  // namespace kavlon::gui
