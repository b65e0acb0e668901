#include "ui/header_choice.h"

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

}  // namespace kavlon::ui
