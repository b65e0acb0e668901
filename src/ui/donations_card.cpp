/*
 * Paints the donations card for one moment of the toolkit's clock. The time picks the method, the
 * pure layout code places its image, band and text, and the body function paints them in that
 * order; nothing is kept between frames.
 */
#include "ui/donations_card.h"

#include <imgui.h>

#include "gui/fonts.h"
#include "text/visual.h"
#include "ui/card.h"
#include "ui/scale.h"

namespace kavlon::ui {

void draw_payment_panel(const gui::Ui& cell, const BoardContext& board, bool english) {
  // The frame loop repaints at least every 50 ms, well within the rotation's 0.25 s.
  draw_payment_panel_at(cell, board, english, ImGui::GetTime());
}

void draw_payment_panel_at(const gui::Ui& cell, const BoardContext& board, bool english, double t) {
  const float s = board_scale(cell.context());
  draw_card(cell, board.palette, donations_heading(english), [&](const gui::Ui& body) {
    // The method is worked out from t on each draw, so the same t with the same settings and
    // textures gives the same card.
    const std::optional<config::PaymentMethod> method =
        compute_donation_method(board.payments, board.textures.payments, t);
    if (!method) {
      body.centered_label(donations_empty_message(english),
                          {gui::kProportional, kSmallTextSize * s, board.palette.muted_text}, &text::visual);
      return;
    }
    // The dereference relies on compute_donation_method choosing only among methods that have a
    // texture.
    const Texture& tex = *board.textures.payment(*method);
    const DonationBodyLayout l = compute_donation_body(body.rect(), s, *method, board.payments, tex.width, tex.height,
                                                       font_measure(body.fonts()));
    // The opaque white mat goes down before the image, so transparent parts of the picture show
    // white and not the card's colour.
    body.fill(l.image, {255, 255, 255, 255});
    body.image(l.image, tex.id, {255, 255, 255, 255});
    body.fill(l.band, l.band_color);
    const gui::TextStyle style{gui::kProportional, l.text_size, {255, 255, 255, 255}};
    const gui::Vec2 m = body.measure(l.band_text, style);
    body.text({l.text_center.x - m.x / 2, l.text_center.y - m.y / 2}, l.band_text, style);
  });
}

}  // namespace kavlon::ui
