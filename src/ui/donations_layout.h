#pragma once
// The donations card's logic: which payment method shows at toolkit time t, its band text and
// colour, and where the QR image, the white mat and the band go in the card's body. Pure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "config/payment_links.h"
#include "gui/geometry.h"
#include "ui/header_fit.h"
#include "ui/texture.h"

namespace kavlon::ui {

// "ZELLE", "CASH APP", "VENMO", "PAYPAL", "DONATE".
std::string_view donation_method_name(config::PaymentMethod method);
// The band colour of the method (opaque).
gui::Color donation_method_color(config::PaymentMethod method);

// "DONATIONS" / "תרומות" (logical order).
std::string_view donations_heading(bool english);
// "No payment method configured" / "לא הוגדר אמצעי תשלום" (logical order).
std::string_view donations_empty_message(bool english);

// The method shown at time t (seconds of the toolkit's clock): the enabled accounts that have
// a texture take turns every payments.rotation_seconds; none when no account qualifies.
std::optional<config::PaymentMethod> compute_donation_method(const config::PaymentsConfig& payments,
                                                             const PaymentTextures& textures, double t);

// True when two or more payment textures exist, so the rotation needs a repaint soon.
bool donations_need_repaint(const PaymentTextures& textures);

// "{name}" or "{name}  •  {trimmed label}".
std::string compute_donation_band_text(config::PaymentMethod method, const config::PaymentsConfig& payments);

struct DonationBodyLayout {
  gui::Rect image;      // the QR image; the white mat lies exactly under it
  gui::Rect band;       // full body width at the bottom
  gui::Color band_color;
  std::string band_text;
  float text_size = 0;  // points
  gui::Vec2 text_center;
};

// Body layout for a method shown in `body` at scale s, the texture `width` × `height` pixels.
// `measure` measures the band text in the proportional family.
DonationBodyLayout compute_donation_body(gui::Rect body, float s, config::PaymentMethod method,
                                         const config::PaymentsConfig& payments, float texture_width,
                                         float texture_height, const SizedMeasureFn& measure);

// The area the picture is fitted into, in `body` at scale s: 7 s in from the sides and the top,
// 6 s above the band.
gui::Rect compute_donation_image_area(gui::Rect body, float s);

// Band height: max(36 s, 32) but never above 0.24 of the body height.
float compute_donation_band_height(float body_height, float s);

}  // namespace kavlon::ui
