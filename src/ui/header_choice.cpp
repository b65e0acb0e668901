#include "ui/header_choice.h"

#include "gui/layout.h"

namespace kavlon::ui {

PlaceCard choose_header_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental) {
  if (payments.enabled && payments.replace == config::PaymentReplacePanel::hayom_yom_hebrew) return PlaceCard::donations;
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::hayom_yom_hebrew) {
    return PlaceCard::live_panel;
  }
  return PlaceCard::own_card;
}

std::string_view live_panel_title(config::WebEmbedPreset preset, bool english) {
  switch (preset) {
    case config::WebEmbedPreset::live_770: return english ? "770 LIVE" : "770 חי";
    case config::WebEmbedPreset::kotel: return english ? "KOTEL LIVE" : "הכותל חי";
    case config::WebEmbedPreset::custom: break;
  }
  return english ? "LIVE STREAM" : "שידור חי";
}

gui::Rect compute_masthead_frame(gui::Rect row) { return row.shrunk(3); }

std::array<gui::Rect, 3> compute_header_cells(gui::Rect row, bool heritage, float gap) {
  using gui::StripSize;
  const gui::Rect area = heritage ? row : compute_masthead_frame(row);
  const StripSize sizes[] = {StripSize::relative(heritage ? 0.30f : 0.24f), StripSize::remainder(),
                             StripSize::relative(heritage ? 0.23f : 0.27f)};
  const auto c = gui::compute_strip(area, gui::Axis::horizontal, sizes, gap);
  return {c[0], c[1], c[2]};
}

}  // namespace kavlon::ui
