#pragma once
// The donations card: the current payment method's QR image over a band in the method's
// colour with its name and account label.

#include "gui/paint.h"
#include "ui/board_context.h"
#include "ui/donations_layout.h"

namespace kavlon::ui {

// Draws the card filling `cell`, headed in English when `english`. The method rotates with the
// toolkit's clock.
void draw_payment_panel(const gui::Ui& cell, const BoardContext& board, bool english);
// The same at toolkit time t (seconds).
void draw_payment_panel_at(const gui::Ui& cell, const BoardContext& board, bool english, double t);

}  // namespace kavlon::ui
