/*
 * Checks the arithmetic of the donations card without opening a window: which payment method is
 * shown at a given time, what its band says, how tall the band is and where the picture goes. Two
 * helpers build the inputs, one the accounts switched on, the other the pictures present, and a
 * method must be in both to be chosen. Text widths come from functions the tests pass in, so the
 * expected numbers depend on no font.
 */
#include "ui/donations_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavlon::ui {
namespace {

using config::PaymentMethod;

// Clears all five account switches first, so the result doesn't hang on the defaults. The cast is
// valid because `p` is a non-const local.
config::PaymentsConfig accounts(std::initializer_list<PaymentMethod> enabled) {
  config::PaymentsConfig p;
  p.enabled = true;
  for (auto* a : {&p.zelle, &p.cash_app, &p.venmo, &p.paypal, &p.custom}) a->enabled = false;
  for (PaymentMethod m : enabled) const_cast<config::PaymentAccountConfig&>(config::payment_account(p, m)).enabled = true;
  return p;
}

// The id only has to be non-null: these tests never draw with it.
PaymentTextures textures(std::initializer_list<PaymentMethod> present) {
  BoardTextures t;
  for (PaymentMethod m : present) t.payment(m) = Texture{reinterpret_cast<gui::TextureId>(1), 100, 100};
  return t.payments;
}

TEST(Donations, MethodsTakeTurnsBySlot) {
  config::PaymentsConfig p = accounts({PaymentMethod::Zelle, PaymentMethod::Venmo});
  p.rotation_seconds = 10;
  const auto tex = textures({PaymentMethod::Zelle, PaymentMethod::Venmo});
  struct Case {
    double t;
    PaymentMethod expected;
  };
  // The slot is the time divided by the rotation, rounded down, modulo the two usable methods:
  // 19.5 / 10 gives slot 1, 20 / 10 wraps to slot 0. A negative time counts as the first slot.
  for (const Case& c : {Case{0, PaymentMethod::Zelle}, Case{9.99, PaymentMethod::Zelle}, Case{10, PaymentMethod::Venmo},
                        Case{19.5, PaymentMethod::Venmo}, Case{20, PaymentMethod::Zelle}, Case{-5, PaymentMethod::Zelle}}) {
    EXPECT_EQ(compute_donation_method(p, tex, c.t), c.expected) << c.t;
  }
  // A rotation of 0 acts as one second, which also avoids a division by zero.
  for (std::uint64_t rot : {0u, 1u}) {
    p.rotation_seconds = rot;
    EXPECT_EQ(compute_donation_method(p, tex, 0.5), PaymentMethod::Zelle);
    EXPECT_EQ(compute_donation_method(p, tex, 1.5), PaymentMethod::Venmo);
  }
}

TEST(Donations, AccountsNeedBothTheSwitchAndATexture) {
  const config::PaymentsConfig p = accounts({PaymentMethod::CashApp, PaymentMethod::PayPal});
  EXPECT_EQ(compute_donation_method(p, textures({PaymentMethod::PayPal, PaymentMethod::Zelle}), 0), PaymentMethod::PayPal);
  EXPECT_EQ(compute_donation_method(p, textures({PaymentMethod::Zelle}), 0), std::nullopt);
  // Only the pictures count here, not the accounts: a single one has nothing to alternate with.
  EXPECT_FALSE(donations_need_repaint(textures({PaymentMethod::Zelle})));
  EXPECT_TRUE(donations_need_repaint(textures({PaymentMethod::Zelle, PaymentMethod::Custom})));
}

TEST(Donations, BandTextAndTexts) {
  config::PaymentsConfig p = accounts({});
  // A label of blanks counts as none, so the separator goes too.
  p.zelle.account_label = " \t ";
  p.cash_app.account_label = "  $shul  ";
  EXPECT_EQ(compute_donation_band_text(PaymentMethod::Zelle, p), "ZELLE");
  EXPECT_EQ(compute_donation_band_text(PaymentMethod::CashApp, p), "CASH APP  \u2022  $shul");
  EXPECT_EQ(compute_donation_band_text(PaymentMethod::Custom, p), "DONATE");
  EXPECT_EQ(donations_heading(true), "DONATIONS");
  EXPECT_EQ(donations_heading(false), "תרומות");
  EXPECT_EQ(donations_empty_message(true), "No payment method configured");
  EXPECT_EQ(donation_method_color(PaymentMethod::Venmo), (gui::Color{0, 140, 220, 255}));
}

TEST(Donations, BandHeight) {
  // The band takes 0.24 of the body's height (72 here), capped at 36 s.
  EXPECT_FLOAT_EQ(compute_donation_band_height(300, 1), 36);
  EXPECT_FLOAT_EQ(compute_donation_band_height(140, 1), 33.6f);
  EXPECT_FLOAT_EQ(compute_donation_band_height(100, 1), 24);
  // The cap itself doesn't drop below 32, though 36 s would be 18.
  EXPECT_FLOAT_EQ(compute_donation_band_height(300, 0.5f), 32);
}

TEST(Donations, ImageKeepsItsProportionsAndCentres) {
  const config::PaymentsConfig p = accounts({PaymentMethod::Zelle});
  // Every text measures one point, so the band text fits at once and only the picture's geometry
  // matters.
  const SizedMeasureFn tiny = [](std::string_view, float, std::string_view) { return 1.0f; };
  // Wide body 400 × 300 at s = 1: band 36, image area (7,7)-(393,258): 386 × 251.
  const DonationBodyLayout wide =
      compute_donation_body(gui::rect_xywh(0, 0, 400, 300), 1, PaymentMethod::Zelle, p, 512, 512, tiny);
  EXPECT_FLOAT_EQ(wide.image.height(), 251);
  EXPECT_FLOAT_EQ(wide.image.width(), 251);
  EXPECT_FLOAT_EQ(wide.image.center().x, 200);
  EXPECT_FLOAT_EQ(wide.image.center().y, 132.5f);
  EXPECT_EQ(wide.band, (gui::Rect{{0, 264}, {400, 300}}));
  EXPECT_EQ(wide.text_center, (gui::Vec2{200, 282}));
  // Tall narrow body 200 × 600: the image fills the area's width (186).
  const DonationBodyLayout tall =
      compute_donation_body(gui::rect_xywh(0, 0, 200, 600), 1, PaymentMethod::Zelle, p, 50, 50, tiny);
  // A 50-pixel picture is enlarged too, not just shrunk.
  EXPECT_FLOAT_EQ(tall.image.width(), 186);
  EXPECT_FLOAT_EQ(tall.image.height(), 186);
  // A 2:1 texture stays 2:1.
  const DonationBodyLayout flat =
      compute_donation_body(gui::rect_xywh(0, 0, 400, 300), 1, PaymentMethod::Zelle, p, 200, 100, tiny);
  // The smaller ratio wins: 386 / 200 = 1.93 against 251 / 100 = 2.51, hence 193 high.
  EXPECT_FLOAT_EQ(flat.image.width(), 386);
  EXPECT_FLOAT_EQ(flat.image.height(), 193);
}

TEST(Donations, BandTextShrinksInStepsOfTwo) {
  const config::PaymentsConfig p = accounts({PaymentMethod::Zelle});
  std::vector<float> tried;
  // Text is 20 points wide per point of size; the body is 300 wide.
  auto run = [&](float per_point) {
    tried.clear();
    const SizedMeasureFn m = [&](std::string_view, float size, std::string_view) {
      tried.push_back(size);
      return size * per_point;
    };
    return compute_donation_body(gui::rect_xywh(0, 0, 300, 300), 1, PaymentMethod::Zelle, p, 1, 1, m).text_size;
  };
  EXPECT_FLOAT_EQ(run(10), 18);  // 180 fits
  EXPECT_FLOAT_EQ(run(20), 14);  // 360, 320 too wide; 280 fits
  EXPECT_FLOAT_EQ(run(100), 11); // never fits: drawn at 11 s
  // Holds the last run only, as each run clears the list. The final 11 is used without being
  // measured.
  EXPECT_EQ(tried, (std::vector<float>{18, 16, 14, 12}));
}

}  // namespace
}  // namespace kavlon::ui
