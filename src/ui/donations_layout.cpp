/*
 * Decides what the donations card shows and where, without drawing. The method picked for the
 * current time indexes the name and colour tables, the band height is settled first, and the image
 * is then fitted into the space left above it. The band text is built before its size, because
 * fitting measures that very text.
 */
#include "ui/donations_layout.h"

#include <algorithm>

#include "base/white_space.h"
#include "gui/fonts.h"

namespace kavlon::ui {

namespace {

// The enumerator's value indexes the names, the colours and the textures alike, so a new or
// reordered method must change all of them together.
std::size_t index_of(config::PaymentMethod m) { return static_cast<std::size_t>(m); }

}  // namespace

std::string_view donation_method_name(config::PaymentMethod method) {
  static constexpr std::string_view names[] = {"ZELLE", "CASH APP", "VENMO", "PAYPAL", "DONATE"};
  return names[index_of(method)];
}

gui::Color donation_method_color(config::PaymentMethod method) {
  static constexpr gui::Color colors[] = {
      {108, 48, 190, 255}, {0, 190, 80, 255}, {0, 140, 220, 255}, {0, 96, 190, 255}, {177, 133, 52, 255}};
  return colors[index_of(method)];
}

std::string_view donations_heading(bool english) { return english ? "DONATIONS" : "תרומות"; }

std::string_view donations_empty_message(bool english) {
  return english ? "No payment method configured" : "לא הוגדר אמצעי תשלום";
}

std::optional<config::PaymentMethod> compute_donation_method(const config::PaymentsConfig& payments,
                                                             const PaymentTextures& textures, double t) {
  // The predicate drops methods without a loaded picture, so an enabled account whose image is
  // absent takes no turn in the rotation.
  return config::active_payment_method_with(payments, t, [&](config::PaymentMethod m) {
           return textures[index_of(m)].has_value();
         }).method;
}

bool donations_need_repaint(const PaymentTextures& textures) {
  return std::count_if(textures.begin(), textures.end(), [](const auto& t) { return t.has_value(); }) >= 2;
}

std::string compute_donation_band_text(config::PaymentMethod method, const config::PaymentsConfig& payments) {
  std::string out(donation_method_name(method));
  // Trimming comes before the test, so a label of nothing but white space gives the bare name with
  // no dangling bullet.
  const std::string_view label = trim_white_space(config::payment_account(payments, method).account_label);
  if (!label.empty()) {
    out += "  \u2022  ";
    out += label;
  }
  return out;
}

float compute_donation_band_height(float body_height, float s) {
  // The cap wins over the minimum: at s = 1 a body 300 high gets a band of 36, but one 100 high
  // gets 24 and not 32, which leaves room for the image.
  return std::min(std::max(36.0f * s, 32.0f), 0.24f * body_height);
}

gui::Rect compute_donation_image_area(gui::Rect body, float s) {
  const float b = compute_donation_band_height(body.height(), s);
  return {{body.min.x + 7 * s, body.min.y + 7 * s}, {body.max.x - 7 * s, (body.max.y - b) - 6 * s}};
}

DonationBodyLayout compute_donation_body(gui::Rect body, float s, config::PaymentMethod method,
                                         const config::PaymentsConfig& payments, float texture_width,
                                         float texture_height, const SizedMeasureFn& measure) {
  DonationBodyLayout out;
  const float x0 = body.min.x;
  const float x1 = body.max.x;
  const float y1 = body.max.y;
  const float b = compute_donation_band_height(body.height(), s);
  out.band = {{x0, y1 - b}, {x1, y1}};
  out.band_color = donation_method_color(method);

  const gui::Rect area = compute_donation_image_area(body, s);
  // The two floors keep the divisions below defined: a height of 0 counts as 1, and a width of 0
  // still gives an aspect of 0.01.
  const float aspect = std::max(texture_width / std::max(texture_height, 1.0f), 0.01f);
  float w = 0;
  float h = 0;
  // The picture keeps its aspect and touches the tighter pair of sides. A square one in an area of
  // 200 by 100 is limited by height and becomes 100 by 100; in 100 by 200 the width limits it to
  // the same size.
  if (area.width() / aspect > area.height()) {
    h = area.height();
    w = aspect * h;
  } else {
    w = area.width();
    h = w / aspect;
  }
  const gui::Vec2 c = area.center();
  out.image = {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};

  out.band_text = compute_donation_band_text(method, payments);
  // The measuring family must be the one the card paints with, or the fitted size would not match
  // the drawn width.
  out.text_size = compute_fitted_size(18 * s, 11 * s, body.width(), [&](float size) {
    return measure(gui::kProportional, size, out.band_text);
  });
  out.text_center = {(x0 + x1) / 2, y1 - b / 2};
  return out;
}

}  // namespace kavlon::ui
