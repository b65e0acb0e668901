/*
 * Tests which picture load_payment_image picks for a payment account: an imported data URI, a QR
 * code computed from the payment link, or a packaged file found beside the configuration file.
 * Each source yields a different width, so the returned size alone shows which one was used. Log
 * capture then tells a quiet choice from one that followed a failure. The gateway test compares
 * pixels instead, because there the encoded text matters and not just the source.
 */
#include <gtest/gtest.h>

#include "app/qr_image.h"
#include "app/textures.h"
#include "base/base64.h"
#include "image_fixtures.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using config::PaymentMethod;

std::string data_uri(const test::Bytes& b) {
  return "data:image/png;base64," + base64_encode(std::string(b.begin(), b.end()));
}

TEST(PaymentImage, Precedence) {
  test::TempFolder dir;
  // The packaged picture is 7 pixels wide and the imported one below is 2, so neither can pass for
  // the other or for a QR code.
  test::write_file(dir / "assets/payments/venmo.png", [] {
    auto b = test::make_png(7, 7, 0, 0, 0);
    return std::string(b.begin(), b.end());
  }());
  const auto config_path = dir / "config.toml";
  config::PaymentsConfig payments;
  const std::string link = "https://venmo.com/u/shul";
  // The link is 24 bytes, which needs a version 2 symbol at level M: (25 modules + 8 quiet) * 8
  // pixels = 264.
  const auto qr_side = compute_qr_image(link)->width;

  struct Case {
    const char* name;
    std::optional<std::string> imported;
    std::string link;
    std::string packaged;
    std::optional<std::uint32_t> width;  // none: no picture
    // Text the log must contain; empty means that nothing at all may be logged.
    std::string log;
  };
  // An import that is absent or blank passes the choice on to the link, but one that fails to
  // decode does not reach the packaged file. An invalid link does reach it, after a warning.
  const std::vector<Case> cases = {
      {"working import wins over a valid link", data_uri(test::make_png(2, 2, 1, 1, 1)), link,
       "assets/payments/venmo.png", 2u, ""},
      {"link gives a QR code", std::nullopt, link, "assets/payments/venmo.png", qr_side, ""},
      {"blank import counts as none", std::string("  "), link, "", qr_side, ""},
      {"import of no-break spaces is blank too", std::string("\u00A0\u3000"), link, "", qr_side, ""},
      {"no link gives the packaged picture", std::nullopt, "", "assets/payments/venmo.png", 7u, ""},
      {"invalid link falls back to the packaged picture", std::nullopt, "http://venmo.com/u/shul",
       "assets/payments/venmo.png", 7u, "WARN failed normalizing payment_venmo payment link: "},
      {"broken import without link does not use the packaged picture", std::string("data:image/png;base64,@@"), "",
       "assets/payments/venmo.png", std::nullopt, "WARN failed decoding embedded image payment_venmo: "},
      {"nothing at all", std::nullopt, "", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    config::PaymentAccountConfig account{true, "", c.link, c.packaged, c.imported};
    // A fresh capture for each case keeps an earlier case's warning from satisfying or failing a
    // later one.
    test::LogCapture log;
    const auto image = load_payment_image(PaymentMethod::Venmo, account, payments, config_path);
    // Must stop the test on a mismatch, since c.width is dereferenced below whenever there is an
    // image.
    ASSERT_EQ(image.has_value(), c.width.has_value()) << c.name << "\n" << log.text();
    if (image) {
      EXPECT_EQ(image->width, *c.width) << c.name;
    }
    if (c.log.empty()) {
      EXPECT_EQ(log.text(), "") << c.name;
    } else {
      // Only the beginning of the message is fixed; the reason after the colon is left open.
      EXPECT_NE(log.text().find(c.log), std::string::npos) << c.name << "\n" << log.text();
    }
  }
}

TEST(PaymentImage, WithTheGatewayTheCodeCarriesTheTrackedLink) {
  config::PaymentsConfig payments;
  payments.gateway_enabled = true;
  payments.gateway_base_url = "https://gw.example.org/";
  payments.board_id = "lobby";
  payments.campaign_id = "building-fund";
  const config::PaymentAccountConfig account{true, "", "https://venmo.com/u/shul", "", std::nullopt};
  const auto tracked = config::payment_display_payload(PaymentMethod::Venmo, account, payments);
  ASSERT_TRUE(tracked && tracked->has_value());
  // Shows that the payload really carries the board's tracking parameter; otherwise the comparison
  // below could pass with the plain link.
  ASSERT_NE(tracked->value().find("board=lobby"), std::string::npos) << tracked->value();
  const auto expected = compute_qr_image(tracked->value());
  ASSERT_TRUE(expected);
  const auto image = load_payment_image(PaymentMethod::Venmo, account, payments, "config.toml");
  ASSERT_TRUE(image);
  // Width would not be enough: different texts that fit the same QR version give images of equal
  // size.
  EXPECT_EQ(image->pixels, expected->pixels);
}

TEST(PaymentImage, TooLongLinkIsLoggedAndLeavesTheSlotEmpty) {
  test::TempFolder dir;
  // A readable fallback file exists, so an empty result means it was passed over, not that it was
  // missing.
  test::write_file(dir / "custom.png", [] {
    auto b = test::make_png(3, 3, 0, 0, 0);
    return std::string(b.begin(), b.end());
  }());
  // 20 + 5000 = 5020 bytes, more than the largest QR symbol can hold, though the link itself is
  // well formed. Unlike an invalid link, this failure does not lead to the packaged picture.
  config::PaymentAccountConfig account{true, "", "https://example.org/" + std::string(5000, 'a'), "custom.png",
                                       std::nullopt};
  test::LogCapture log;
  EXPECT_FALSE(load_payment_image(PaymentMethod::Custom, account, config::PaymentsConfig{},
                                  dir / "config.toml"));
  EXPECT_NE(log.text().find("WARN failed generating payment_custom QR code: "), std::string::npos) << log.text();
}

}  // namespace
}  // namespace kavlon::app
