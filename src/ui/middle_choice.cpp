#include "ui/middle_choice.h"

namespace kavlon::ui {

PlaceCard choose_middle_left(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental,
                             bool show_jewish_history) {
  if (payments.enabled && payments.replace == config::PaymentReplacePanel::jewish_history) return PlaceCard::donations;
  if (!show_jewish_history) return PlaceCard::disabled_notice;
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::jewish_history) {
    return PlaceCard::live_panel;
  }
  return PlaceCard::own_card;
}

PlaceCard choose_middle_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental) {
  if (payments.enabled && payments.replace == config::PaymentReplacePanel::hayom_yom_english) return PlaceCard::donations;
  if (experimental.web_embed_enabled && experimental.web_embed_replace == config::WebEmbedReplacePanel::hayom_yom_english) {
    return PlaceCard::live_panel;
  }
  return PlaceCard::own_card;
}

std::string_view history_heading(bool english) { return english ? "Jewish History" : "יהדות בהיסטוריה"; }

}  // namespace kavlon::ui
