/*
 * Maps the payments setting to the bottom-row cell it replaces, and splits the row's rectangle
 * into the three cells; both functions depend on their arguments alone.
 */
#include "ui/bottom_choice.h"

#include "gui/layout.h"

namespace kavlon::ui {

std::optional<BottomCell> choose_bottom_donations(const config::PaymentsConfig& payments) {
  if (!payments.enabled) return std::nullopt;
  switch (payments.replace) {
    case config::PaymentReplacePanel::tehillim: return BottomCell::tehillim;
    case config::PaymentReplacePanel::daily_study: return BottomCell::daily_study;
    case config::PaymentReplacePanel::mispalelim: return BottomCell::yahrzeits;
    default: return std::nullopt;
  }
}

std::array<gui::Rect, 3> compute_bottom_cells(gui::Rect row, float gap) {
  using gui::StripSize;
  // In a row 1000 points wide the outer cells ask for 200 and 240, and the middle one takes what
  // they and the two gaps leave.
  const StripSize sizes[] = {StripSize::relative(0.20f), StripSize::remainder(), StripSize::relative(0.24f)};
  const auto c = gui::compute_strip(row, gui::Axis::horizontal, sizes, gap);
  return {c[0], c[1], c[2]};
}

}  // namespace kavlon::ui
