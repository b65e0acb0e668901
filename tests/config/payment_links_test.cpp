/*
 * Checks the way from a payment account to the link shown for it, and which account is shown at a
 * given time. payment_qr_payload settles the provider's own link, and payment_display_payload
 * wraps that link in a tracked gateway address when the gateway is on. The result has three
 * outcomes, a link, nothing to show or an error, and outcome folds them into one string for the
 * tables. Choosing the method is separate: it depends on elapsed time, the enabled flags and an
 * availability test given by the caller.
 */
#include "config/payment_links.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavlon::config {
namespace {

// A marker of its own keeps "nothing to show" apart from an empty link.
constexpr const char* kNone = "<none>";

// Outcome as one text: the payload, "<none>", or "error: " + message.
std::string outcome(const Result<std::optional<std::string>>& r) {
  if (!r) return "error: " + r.error();
  return r->has_value() ? **r : kNone;
}

// Sets only the address and the label; the other members stay at their defaults.
PaymentAccountConfig account(std::string url, std::string label = "") {
  PaymentAccountConfig a;
  a.payment_url = std::move(url);
  a.account_label = std::move(label);
  return a;
}

// Carries the "error: " prefix because it is compared with the output of outcome, not with the
// bare message.
const std::string kCashtagError =
    "error: Cashtag must contain 1-20 letters, numbers, or underscores and include a letter.";

TEST(PaymentQrPayload, ProviderRules) {
  struct Case {
    PaymentMethod method;
    const char* url;
    const char* label;
    // A std::string, unlike its neighbours, so that rows can use kCashtagError as well as
    // literals.
    std::string expected;
  };
  // Cashtags may have 20 characters: a to t is accepted and adding u makes 21, which fails. Digits
  // alone fail for want of a letter, and a missing "$" is added. An http link to Cash App is
  // judged as a cashtag, so it gets the cashtag message and not the https one. The label counts
  // only for Cash App, and only when it begins with "$".
  const Case cases[] = {
      {PaymentMethod::Zelle, "", "", kNone},
      {PaymentMethod::Venmo, "  \t", "", kNone},
      {PaymentMethod::PayPal, "", "$ignored", kNone},
      {PaymentMethod::Custom, "", "", kNone},
      // Cash App falls back to a "$" label as its cashtag.
      {PaymentMethod::CashApp, "", " $Shul_Fund ", "https://cash.app/$Shul_Fund"},
      {PaymentMethod::CashApp, "", "Shul_Fund", kNone},
      {PaymentMethod::CashApp, "abc", "", "https://cash.app/$abc"},
      {PaymentMethod::CashApp, "$a1_b2", "", "https://cash.app/$a1_b2"},
      {PaymentMethod::CashApp, "$abcdefghijklmnopqrst", "", "https://cash.app/$abcdefghijklmnopqrst"},
      {PaymentMethod::CashApp, "$abcdefghijklmnopqrstu", "", kCashtagError},
      {PaymentMethod::CashApp, "12345", "", kCashtagError},
      {PaymentMethod::CashApp, "$$abc", "", kCashtagError},
      {PaymentMethod::CashApp, "$ab-c", "", kCashtagError},
      {PaymentMethod::CashApp, "$", "", kCashtagError},
      {PaymentMethod::CashApp, "http://cash.app/$abc", "", kCashtagError},
      {PaymentMethod::CashApp, "https://cash.app/$abc", "", "https://cash.app/$abc"},
      // Links are kept as typed, trimmed.
      {PaymentMethod::Zelle, " HTTPS://ENROLL.Zelle.Example/Pay?x=1 ", "", "HTTPS://ENROLL.Zelle.Example/Pay?x=1"},
      {PaymentMethod::Zelle, "http://zelle.example/", "", "error: payment URL must begin with https://."},
      {PaymentMethod::Venmo, "http://venmo.com/shul", "", "error: payment URL must begin with https://."},
      {PaymentMethod::PayPal, "http://paypal.me/shul", "", "error: payment URL must begin with https://."},
      {PaymentMethod::Custom, "http://shul.example/give", "", "error: payment URL must begin with https://."},
      {PaymentMethod::Custom, "https:/shul.example/give", "", "error: payment URL must begin with https://."},
      {PaymentMethod::Custom, "www.shul.example", "", "error: payment URL must begin with https://."},
      {PaymentMethod::Custom, "https://", "", "error: payment URL is invalid."},
      {PaymentMethod::Custom, "https://u@shul.example/", "", "error: payment URL must be a public HTTPS URL."},
      {PaymentMethod::Custom, "https://:pw@shul.example/", "", "error: payment URL must be a public HTTPS URL."},
      {PaymentMethod::Venmo, "https://account.venmo.com/u/shul", "", "https://account.venmo.com/u/shul"},
      {PaymentMethod::Venmo, "https://VENMO.com/shul", "", "https://VENMO.com/shul"},
      {PaymentMethod::Venmo, "https://notvenmo.com/shul", "", "error: payment URL must use venmo.com."},
      {PaymentMethod::Venmo, "https://venmo.com.evil.example/", "", "error: payment URL must use venmo.com."},
      {PaymentMethod::CashApp, "https://cash.example/$abc", "", "error: payment URL must use cash.app."},
      {PaymentMethod::PayPal, "https://paypal.me/shul", "", "https://paypal.me/shul"},
      {PaymentMethod::PayPal, "https://www.paypal.com/donate?id=1", "", "https://www.paypal.com/donate?id=1"},
      {PaymentMethod::PayPal, "https://pay.example/", "", "error: payment URL must use paypal.com or paypal.me."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(payment_method_label(c.method)) + " url=" + c.url + " label=" + c.label);
    EXPECT_EQ(outcome(payment_qr_payload(c.method, account(c.url, c.label))), c.expected);
  }
}

TEST(PaymentDestination, DomainOrSubdomainOnly) {
  // The host must equal the domain or end with a dot and the domain, whatever the case.
  // "evilvenmo.com" ends with the right letters but has no dot before them, and
  // "venmo.com.example" only begins with the domain.
  EXPECT_TRUE(validate_payment_destination("venmo.com", "venmo.com"));
  EXPECT_TRUE(validate_payment_destination("Account.Venmo.COM", "venmo.com"));
  EXPECT_FALSE(validate_payment_destination("evilvenmo.com", "venmo.com"));
  EXPECT_FALSE(validate_payment_destination("venmo.com.example", "venmo.com"));
  EXPECT_FALSE(validate_payment_destination(".com", "venmo.com"));
}

TEST(PaymentGatewayOrigin, HttpsOriginOnly) {
  // An accepted origin comes back trimmed, in lower case and without its closing slash, so a path
  // can be appended directly. The default port 443 is dropped but 8443 is kept. Text without a
  // scheme does not parse, so it gets the "invalid" message rather than the one about origins.
  const std::pair<const char*, const char*> cases[] = {
      {"https://pay.example", "https://pay.example"},
      {" https://Pay.Example/ ", "https://pay.example"},
      {"https://pay.example:8443/", "https://pay.example:8443"},
      {"https://pay.example:443", "https://pay.example"},
      {"https://pay.example/d", "error: payment gateway URL must be an HTTPS origin without a path."},
      {"https://pay.example/?x", "error: payment gateway URL must be an HTTPS origin without a path."},
      {"https://pay.example/#x", "error: payment gateway URL must be an HTTPS origin without a path."},
      {"http://pay.example/", "error: payment gateway URL must be an HTTPS origin without a path."},
      {"https://me@pay.example/", "error: payment gateway URL must be an HTTPS origin without a path."},
      {"pay.example", "error: payment gateway URL is invalid."},
      {"", "error: payment gateway URL is invalid."},
  };
  for (auto [base, expected] : cases) {
    SCOPED_TRACE(base);
    auto r = payment_gateway_origin(base);
    EXPECT_EQ(r ? *r : "error: " + r.error(), expected);
  }
}

TEST(PaymentDisplayPayload, TrackedLinkEncodesThePayload) {
  PaymentsConfig payments;
  payments.gateway_enabled = true;
  payments.gateway_base_url = "https://pay.example/";
  // The blanks are trimmed away: the links below carry board=main.
  payments.board_id = " main ";
  payments.campaign_id = "general";
  // The payload's own "?" and "&" must be encoded, or the gateway would take amt as one of its own
  // parameters. A space becomes %20, not "+", while letters, digits, "." and "~" stay as they are.
  const auto zelle = account("https://zelle.example/pay me?to=a&amt=5~x");
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, zelle, payments)),
            "https://pay.example/d/general/zelle?board=main&to="
            "https%3A%2F%2Fzelle.example%2Fpay%20me%3Fto%3Da%26amt%3D5~x&v=0.7.2");
  // Non-ASCII bytes are encoded from their UTF-8 form.
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Custom, account("https://x.example/\xD7\xA9"), payments)),
            "https://pay.example/d/general/custom?board=main&to=https%3A%2F%2Fx.example%2F%D7%A9&v=0.7.2");
  // The cashtag first becomes a full link, and that link is then encoded, so its "$" shows as %24.
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::CashApp, account("$fund"), payments)),
            "https://pay.example/d/general/cash_app?board=main&to=https%3A%2F%2Fcash.app%2F%24fund&v=0.7.2");

  // Without a payload or with a refused one, the gateway is not consulted.
  payments.gateway_base_url = "nonsense";
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, account(""), payments)), kNone);
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, account("http://x"), payments)),
            "error: payment URL must begin with https://.");
  // The same broken gateway address is reported once there is a valid payload to wrap.
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, zelle, payments)),
            "error: payment gateway URL is invalid.");

  payments.gateway_base_url = "https://pay.example";
  payments.board_id = "";
  // Both IDs are bad here, and the board is the one reported, so it is checked first.
  payments.campaign_id = "bad id";
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, zelle, payments)),
            "error: board ID must contain 1-64 letters, numbers, hyphens, or underscores.");
  // 64 characters is the longest ID allowed, so the board passes and the space in the campaign ID
  // is reported instead.
  payments.board_id = std::string(64, 'b');
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, zelle, payments)),
            "error: campaign ID must contain 1-64 letters, numbers, hyphens, or underscores.");

  // With the gateway off the plain link is returned and the campaign ID, still bad, is not looked
  // at.
  payments.gateway_enabled = false;
  EXPECT_EQ(outcome(payment_display_payload(PaymentMethod::Zelle, zelle, payments)), zelle.payment_url);
}

TEST(ActivePaymentMethod, RotatesThroughEnabledAndAvailableMethods) {
  PaymentsConfig payments;  // Zelle and Cash App enabled by default
  payments.rotation_seconds = 10;
  // Treats every method as available, so only the enabled flags decide.
  const auto all = [](PaymentMethod) { return true; };
  // The slot is the time divided by the rotation length, rounded down, and the slot modulo the
  // number of candidates picks the method. At 19.99 s that is slot 1, Cash App; at 20 s slot 2,
  // and 2 % 2 = 0 returns to Zelle. Negative times and NaN count as slot 0. Huge times stop at
  // UINT64_MAX, since converting a larger double would be undefined; that number is odd, hence
  // Cash App.
  const std::tuple<double, std::optional<PaymentMethod>, std::uint64_t> cases[] = {
      {0.0, PaymentMethod::Zelle, 0},     {9.99, PaymentMethod::Zelle, 0},
      {10.0, PaymentMethod::CashApp, 1},  {19.99, PaymentMethod::CashApp, 1},
      {20.0, PaymentMethod::Zelle, 2},    {-5.0, PaymentMethod::Zelle, 0},
      {std::nan(""), PaymentMethod::Zelle, 0},
      {1e300, PaymentMethod::CashApp, UINT64_MAX},
      {INFINITY, PaymentMethod::CashApp, UINT64_MAX},
  };
  for (auto [t, method, slot] : cases) {
    SCOPED_TRACE(t);
    EXPECT_EQ(active_payment_method_with(payments, t, all), (ActivePayment{method, slot}));
  }

  // Dividing by zero is avoided this way: 3.5 s gives slot 3, and 3 % 2 = 1 picks Cash App.
  payments.rotation_seconds = 0;  // taken as one second
  EXPECT_EQ(active_payment_method_with(payments, 3.5, all), (ActivePayment{PaymentMethod::CashApp, 3}));

  // Availability and the enabled flag both filter; the slot still counts time.
  payments.paypal.enabled = true;
  const auto no_cash_app = [](PaymentMethod m) { return m != PaymentMethod::CashApp; };
  // Cash App is dropped before the pick, which leaves Zelle and PayPal; slot 3 % 2 = 1 gives
  // PayPal.
  EXPECT_EQ(active_payment_method_with(payments, 3.0, no_cash_app), (ActivePayment{PaymentMethod::PayPal, 3}));

  payments.zelle.enabled = payments.cash_app.enabled = payments.paypal.enabled = false;
  // With no candidate there is nothing to divide by, so the slot is reported as 0 and not as 3.
  EXPECT_EQ(active_payment_method_with(payments, 3.0, all), (ActivePayment{std::nullopt, 0}));
  payments.venmo.enabled = true;
  // An enabled method that is not available leaves the list just as empty, with the same result.
  EXPECT_EQ(active_payment_method_with(payments, 3.0, [](PaymentMethod) { return false; }),
            (ActivePayment{std::nullopt, 0}));
}

}  // namespace
}  // namespace kavlon::config
