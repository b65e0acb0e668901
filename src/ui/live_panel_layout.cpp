/*
 * Stacks the controls from the top of the content cell and retries at smaller text sizes until the
 * stack fits. Each attempt is a complete layout, because wrapping, padding, button height and gaps
 * all follow the text size. Widths come from the caller's measure function, so nothing is drawn
 * here.
 */
#include "ui/live_panel_layout.h"

#include <cmath>

#include "text/visual.h"

namespace kavlon::ui {
namespace {

LivePanelControls place_at(gui::Rect content, const LivePanelControlTexts& texts, float size,
                           const SizedMeasureFn& measure, bool with_hint) {
  LivePanelControls c;
  c.text_size = size;
  const float width = content.width();
  const float gap = std::round(0.4f * size);
  const gui::Align align = texts.right_to_left ? gui::Align::right : gui::Align::left;
  const gui::MeasureFn at_size = [&measure, size](std::string_view t) { return measure(t, size); };
  float y = content.min.y;
  auto place_text = [&](std::string_view text) {
    PlacedText p{{content.min.x, y}, gui::layout_text(text, width, align, size, at_size, &text::visual_lines)};
    y += p.block.height + gap;
    return p;
  };

  if (with_hint) c.hint = place_text(texts.hint);
  const float pad = live_panel_button_padding(size);
  const float height = std::round(2 * size);
  const float retry_w = at_size(texts.retry_button) + 2 * pad;
  const float external_w = at_size(texts.external_button) + 2 * pad;
  // Laid out from the line's start; mirrored below for right-to-left.
  c.retry_button = gui::rect_xywh(content.min.x, y, retry_w, height);
  if (retry_w + gap + external_w <= width) {
    c.external_button = gui::rect_xywh(content.min.x + retry_w + gap, y, external_w, height);
  } else {
    y += height + gap;
    c.external_button = gui::rect_xywh(content.min.x, y, external_w, height);
  }
  // Reflects each button across the content cell and keeps its width. In a cell from 0 to 300, a
  // button at 0 to 80 moves to 220 to 300, so the retry button still comes first in reading order.
  if (texts.right_to_left) {
    for (gui::Rect* b : {&c.retry_button, &c.external_button}) {
      const float w = b->width();
      b->max.x = content.max.x - (b->min.x - content.min.x);
      b->min.x = b->max.x - w;
    }
  }
  y += height + gap;
  if (texts.status) c.status = place_text(*texts.status);
  if (texts.error_line) c.error_line = place_text(*texts.error_line);
  // Each block added a gap after itself, so the last one is taken off; otherwise a stack that just
  // fits would be rejected.
  c.bottom = y - gap;
  return c;
}

}  // namespace

float live_panel_button_padding(float text_size) { return std::round(0.6f * text_size); }

LivePanelControls compute_live_panel_controls(gui::Rect content, const LivePanelControlTexts& texts, float s,
                                              const SizedMeasureFn& measure) {
  LivePanelControls c;
  // Tries 17, 16 and so on down to 11, each times s, and returns the first layout whose bottom
  // stays within the cell.
  for (float size = kLivePanelTextSize; size >= kLivePanelMinTextSize; size -= 1) {
    c = place_at(content, texts, size * s, measure, true);
    if (c.bottom <= content.max.y) return c;
  }
  // The hint never changes; the status and the error say what is wrong now.
  return place_at(content, texts, kLivePanelMinTextSize * s, measure, false);
}

}  // namespace kavlon::ui
