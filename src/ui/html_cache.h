#pragma once
// The prepared rich text of the Jewish history card and the key it was prepared for. Kept in
// UiState; the styled text is shared, so a frame that reuses it copies nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/layout.h"

namespace kavlon::ui {

struct RichHtmlLayout {
  std::vector<gui::TextRun> runs;
  gui::RichBlock block;  // the runs laid out at the key's width
};

struct RichHtmlCache {
  std::shared_ptr<const RichHtmlLayout> layout;  // absent at start
  std::uint64_t text_hash = 0;    // the trimmed HTML
  std::uint64_t colors_hash = 0;  // the palette's text colours
  std::int32_t width_tenths = 0;
  std::int32_t size_tenths = 0;
};

}  // namespace kavlon::ui
