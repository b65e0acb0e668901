/*
 * Decides what the side cells of the middle row show and how wide the three cells are. Each choice
 * is a ladder of early returns, so the order of the tests is the priority. A replacement counts
 * only when it is both enabled and aimed at that cell.
 */
#include "ui/middle_choice.h"

#include "gui/layout.h"

namespace kavlon::ui {

std::array<gui::Rect, 3> compute_middle_cells(gui::Rect row, float gap) {
  using gui::StripSize;
  const StripSize sizes[] = {StripSize::relative(0.25f), StripSize::remainder(), StripSize::relative(0.25f)};
  const auto c = gui::compute_strip(row, gui::Axis::horizontal, sizes, gap);
  return {c[0], c[1], c[2]};
}

PlaceCard choose_middle_left(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental,
                             bool show_jewish_history) {
  // Tested before the history switch, so donations show even when that card is off. With payments
  // aimed here and the live panel at the English Hayom Yom, both replacements appear, one on each
  // side.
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
