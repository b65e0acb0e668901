#pragma once
// Full justification of left-to-right paragraphs. The toolkit wraps but cannot justify, so the
// board breaks English text into lines by measured word widths and pads the gaps with extra
// spaces; the result is a plain multi-line text drawn left-aligned.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/layout.h"
#include "gui/paint.h"

namespace kavlon::ui {

// Justifies `text` for a block `available_width` points wide. `measure` gives the one-line
// width of a text at the font size being justified (the same measure the text is drawn with,
// or lines re-wrap). Lines are filled to W = max(available_width - 6, 40); the last line of a
// paragraph and one-word lines keep single spaces; each gap gets at most eight extra spaces on
// average. Blank lines separate paragraphs (one blank line out); line feeds at both ends go.
std::string compute_justified_block(std::string_view text, float available_width, const gui::MeasureFn& measure);

// The same for the cell's width, measured in the proportional family at `size` points.
std::string justify_ltr_block(const gui::Ui& ui, std::string_view text, float size);

// One justified text kept across frames; rebuilt only when the source text, the width (in
// tenths of a point) or the size (in tenths) changes.
struct JustifyCache {
  std::string text;            // the justified text last computed
  std::uint64_t key_hash = 0;  // hash of the source text (untrimmed)
  std::int32_t width_tenths = 0;
  std::int32_t size_tenths = 0;

  // Brings the cache up to date; true when it had to justify again.
  bool update(std::string_view source, float available_width, float size, const gui::MeasureFn& measure);
  // Measures in the proportional family at `size` for the cell's width.
  bool update(const gui::Ui& ui, std::string_view source, float size);
};

// 64-bit hash of a text for change detection only (never stored on disk).
std::uint64_t justify_text_hash(std::string_view text);

// Rounds value × 10 to the nearest integer, halves away from zero.
std::int32_t justify_tenths(float value);

}  // namespace kavlon::ui
