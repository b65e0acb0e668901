#include "ui/web_embed.h"

#include <string>

#include "gui/layout.h"
#include "gui/panel.h"
#include "gui/widgets.h"
#include "text/unicode.h"
#include "text/visual.h"
#include "ui/card.h"
#include "ui/live_panel_layout.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "video/live_panel.h"

namespace kavlon::ui {
namespace {

constexpr gui::Color kBlack{0, 0, 0, 255};
constexpr gui::Color kWhite{255, 255, 255, 255};

// A wrapped label painted on the board, Hebrew in reading order from the right.
void draw_wrapped(const gui::Ui& body, std::string_view text, gui::Color colour, float size) {
  const gui::TextStyle style{gui::kProportional, size, colour};
  const bool hebrew = text::contains_hebrew(text);
  const gui::TextBlock block = gui::layout_text(text, body.rect().width(), hebrew ? gui::Align::right : gui::Align::left,
                                                size, body.measurer(style), &text::visual_lines);
  body.text_block(body.rect().min, block, style);
}

// The newest picture, fitted and centred over black.
void draw_frame(const gui::Ui& body, const Texture& frame) {
  const gui::Rect r = body.rect();
  body.fill(r, kBlack);
  const auto fit = video::compute_frame_rect(r.width(), r.height(), static_cast<std::uint32_t>(frame.width),
                                             static_cast<std::uint32_t>(frame.height));
  if (!fit) return;
  body.image(gui::rect_xywh(r.min.x + fit->x, r.min.y + fit->y, fit->width, fit->height), frame.id, kWhite);
}

// One of the panel's buttons, in an overlay of its own over exactly its rectangle (cut to the
// card): only the buttons take the pointer. True in the frame it is clicked.
bool draw_panel_button(const gui::Ui& body, std::string_view label, std::string_view id, gui::Rect rect,
                       float text_size) {
  const gui::Rect shown = rect.intersected(body.clip());
  if (shown.empty()) return false;
  gui::Overlay overlay(body.context(), id, gui::OverlayPlace::on_board(shown));
  gui::Controls controls({.text_size = text_size, .min_height = rect.height(), .spacing = {0, 0}});
  const std::string named = std::string(label) + "###" + std::string(id);
  return gui::button(named, {.min_size = {rect.width(), rect.height()}});
}

// Hint, buttons, status and error line, as compute_live_panel_controls places them.
void draw_controls(const gui::Ui& body, const ThemePalette& palette, LivePanelState& panel, bool english) {
  const video::LivePanelTexts& texts = video::live_panel_texts(english);
  LivePanelControlTexts shown{texts.hint, texts.retry_button, texts.external_button, panel.feed.status, std::nullopt,
                              !english};
  if (panel.feed.last_error) shown.error_line = video::compute_error_line(english, *panel.feed.last_error);
  const gui::FontLibrary& fonts = body.fonts();
  const LivePanelControls c = compute_live_panel_controls(
      body.rect(), shown, board_scale(body.context()),
      [&fonts](std::string_view t, float size) { return fonts.measure(gui::kProportional, size, t).x; });
  const gui::TextStyle muted{gui::kProportional, c.text_size, palette.muted_text};
  body.text_block(c.hint.at, c.hint.block, muted);
  if (draw_panel_button(body, texts.retry_button, kRetryButtonId, c.retry_button, c.text_size)) {
    panel.requests.retry_inline = true;
  }
  if (draw_panel_button(body, texts.external_button, kExternalButtonId, c.external_button, c.text_size)) {
    panel.requests.open_external = true;
  }
  if (c.status) body.text_block(c.status->at, c.status->block, muted);
  if (c.error_line) {
    body.text_block(c.error_line->at, c.error_line->block,
                    {gui::kProportional, c.text_size, live_panel_error_color(palette)});
  }
}

}  // namespace

gui::Color live_panel_error_color(const ThemePalette& palette) {
  // The video engine's pale red reads on dark cards; a light card needs a deep one.
  if (!palette.dark) return gui::rgb(0xB22E2E);
  const video::Rgb8 c = video::kErrorLineColor;
  return {c.r, c.g, c.b, 255};
}

void draw_web_embed_panel(const gui::Ui& cell, const ThemePalette& palette, LivePanelState& panel,
                          std::string_view title, bool english) {
  draw_card(cell, palette, title, [&](const gui::Ui& body) {
    if (panel.feed.no_address) {
      draw_wrapped(body, video::live_panel_texts(english).no_address, palette.muted_text,
                   kLivePanelTextSize * board_scale(body.context()));
    } else if (panel.feed.frame) {
      draw_frame(body, *panel.feed.frame);
    } else {
      draw_controls(body, palette, panel, english);
    }
  });
}

}  // namespace kavlon::ui
