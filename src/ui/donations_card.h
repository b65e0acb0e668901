#pragma once
// The donations card: the current payment method's QR image over a band in the method's
// colour with its name and account label.

#include "config/app_config.h"
#include "gui/paint.h"
#include "ui/donations_layout.h"
#include "ui/texture.h"
#include "ui/theme.h"

namespace kavlon::ui {

// Draws the card filling `cell`, headed in English when `english`. The method rotates with the
// toolkit's clock.
void payment_panel(const gui::Ui& cell, const ThemePalette& palette, bool english, const config::PaymentsConfig& payments,
                   const BoardTextures& textures);
// The same at toolkit time t (seconds).
void payment_panel_at(const gui::Ui& cell, const ThemePalette& palette, bool english,
                      const config::PaymentsConfig& payments, const PaymentTextures& textures, double t);

}  // namespace kavlon::ui
