/*
 * Checks donation links, builds the text for their QR codes and picks the method to show at a
 * given time. payment_display_payload first gets the plain link from payment_qr_payload and, with
 * the gateway enabled, wraps it in a tracked link on the origin that payment_gateway_origin
 * accepts. Results have three outcomes: an error, success without a link, and success with one, so
 * callers must test both levels. The rotation is separate and depends only on the settings, the
 * clock and the availability callback passed in.
 */
#include "config/payment_links.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/white_space.h"
#include "net/url.h"

namespace kavlon::config {
namespace {

// The providers' official web domains. PayPal's main domain comes first: refusal messages
// name the pair in this order.
constexpr std::string_view cash_app_domain = "cash.app";
constexpr std::string_view venmo_domain = "venmo.com";
constexpr std::array<std::string_view, 2> paypal_domains = {"paypal.com", "paypal.me"};

// Empty: any https host is acceptable.
std::vector<std::string_view> provider_domains(PaymentMethod method) {
  switch (method) {
    case PaymentMethod::CashApp: return {cash_app_domain};
    case PaymentMethod::Venmo: return {venmo_domain};
    case PaymentMethod::PayPal: return {paypal_domains.begin(), paypal_domains.end()};
    case PaymentMethod::Zelle:
    case PaymentMethod::Custom: return {};
  }
  return {};
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_https(std::string_view text) {
  return text.size() >= 8 && ascii_lower(text.substr(0, 8)) == "https://";
}

bool is_valid_cashtag(std::string_view tag) {
  if (tag.empty() || tag.size() > 20) return false;
  bool letter = false;
  for (char c : tag) {
    if (is_ascii_letter(c)) {
      letter = true;
    } else if (!is_ascii_digit(c) && c != '_') {
      return false;
    }
  }
  // At least one letter is required: "1234_5" is refused, "a1" passes.
  return letter;
}

// Board and campaign identifiers travel unencoded in the tracked link, so only characters that
// need no encoding are allowed.
bool is_valid_link_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-' && c != '_') return false;
  }
  return true;
}


constexpr std::string_view public_https_message = "payment URL must be a public HTTPS URL.";

}  // namespace

std::string_view payment_method_slug(PaymentMethod method) {
  switch (method) {
    case PaymentMethod::Zelle: return "zelle";
    case PaymentMethod::CashApp: return "cash_app";
    case PaymentMethod::Venmo: return "venmo";
    case PaymentMethod::PayPal: return "paypal";
    case PaymentMethod::Custom: return "custom";
  }
  return "custom";
}

std::string_view payment_method_label(PaymentMethod method) {
  switch (method) {
    case PaymentMethod::Zelle: return "Zelle";
    case PaymentMethod::CashApp: return "Cash App";
    case PaymentMethod::Venmo: return "Venmo";
    case PaymentMethod::PayPal: return "PayPal";
    case PaymentMethod::Custom: return "Other payment link";
  }
  return "Other payment link";
}

const PaymentAccountConfig& payment_account(const PaymentsConfig& payments, PaymentMethod method) {
  switch (method) {
    case PaymentMethod::Zelle: return payments.zelle;
    case PaymentMethod::CashApp: return payments.cash_app;
    case PaymentMethod::Venmo: return payments.venmo;
    case PaymentMethod::PayPal: return payments.paypal;
    case PaymentMethod::Custom: return payments.custom;
  }
  return payments.custom;
}

PaymentAccountConfig& payment_account(PaymentsConfig& payments, PaymentMethod method) {
  // as_const selects the const overload; without it this function would call itself forever.
  // Casting const away is sound because the caller passed a non-const record.
  return const_cast<PaymentAccountConfig&>(payment_account(std::as_const(payments), method));
}

bool validate_payment_destination(std::string_view host, std::string_view domain) {
  const std::string lowered = ascii_lower(host);
  if (lowered == domain) return true;
  // The longer-than test keeps the index in range, and the dot test enforces a label boundary. For
  // "x.venmo.com" (11 characters) and "venmo.com" (9), index 1 holds the dot; for "evilvenmo.com"
  // (13), index 3 holds "l", so it is refused. The domain must be given in lower case, since only
  // the host is lowered.
  return lowered.size() > domain.size() &&
         std::string_view(lowered).ends_with(domain) &&
         lowered[lowered.size() - domain.size() - 1] == '.';
}

Result<std::optional<std::string>> payment_qr_payload(PaymentMethod method,
                                                      const PaymentAccountConfig& account) {
  std::string_view value = trim_white_space(account.payment_url);
  // The account label stands in only when the link is blank, and only if it starts with "$", so an
  // ordinary display name is not mistaken for a cashtag.
  if (method == PaymentMethod::CashApp && value.empty()) {
    const std::string_view label = trim_white_space(account.account_label);
    if (label.starts_with('$')) value = label;
  }
  if (value.empty()) return std::optional<std::string>();

  if (starts_with_https(value)) {
    const auto url = net::parse_url(value);
    if (!url) return make_error("payment URL is invalid.");
    // An address carrying a user name or password is refused along with one that has no host.
    if (url->scheme != "https" || url->host.empty() || !url->username.empty() || url->password) {
      return make_error(std::string(public_https_message));
    }
    const auto domains = provider_domains(method);
    if (!domains.empty()) {
      bool matched = false;
      // One matching domain is enough, which lets PayPal accept either of its two.
      for (auto domain : domains) matched = matched || validate_payment_destination(url->host, domain);
      if (!matched) {
        std::string list;
        for (std::size_t i = 0; i < domains.size(); ++i) {
          if (i) list += " or ";
          list += domains[i];
        }
        return make_error("payment URL must use " + list + ".");
      }
    }
    // The link goes out as typed apart from the trimming; the parsed form serves only for the
    // checks.
    return std::optional<std::string>(std::string(value));
  }

  if (method == PaymentMethod::CashApp) {
    std::string_view tag = value;
    // Only one "$" is removed, so "$$abc" fails the check below, while "abc" and "$abc" both end
    // in "/$abc".
    if (tag.starts_with('$')) tag.remove_prefix(1);
    if (!is_valid_cashtag(tag)) {
      return make_error(
          "Cashtag must contain 1-20 letters, numbers, or underscores and include a letter.");
    }
    return std::optional<std::string>("https://" + std::string(cash_app_domain) + "/$" +
                                      std::string(tag));
  }
  return make_error("payment URL must begin with https://.");
}

Result<std::string> payment_gateway_origin(std::string_view base_url) {
  const auto url = net::parse_url(trim_white_space(base_url));
  if (!url) return make_error("payment gateway URL is invalid.");
  if (!net::is_https_origin(*url)) {
    return make_error("payment gateway URL must be an HTTPS origin without a path.");
  }
  return url->origin();
}

Result<std::optional<std::string>> payment_display_payload(PaymentMethod method,
                                                           const PaymentAccountConfig& account,
                                                           const PaymentsConfig& payments) {
  auto payload = payment_qr_payload(method, account);
  // Errors, an unset link and a disabled gateway pass through as they are, so the gateway address
  // and both identifiers are checked only when a tracked link is really built.
  if (!payload || !payload->has_value() || !payments.gateway_enabled) return payload;

  auto origin = payment_gateway_origin(payments.gateway_base_url);
  if (!origin) return make_error(origin.error());
  const std::string_view board = trim_white_space(payments.board_id);
  const std::string_view campaign = trim_white_space(payments.campaign_id);
  if (!is_valid_link_id(board)) {
    return make_error("board ID must contain 1-64 letters, numbers, hyphens, or underscores.");
  }
  if (!is_valid_link_id(campaign)) {
    return make_error("campaign ID must contain 1-64 letters, numbers, hyphens, or underscores.");
  }
  std::string link = *origin;
  link += "/d/";
  link += campaign;
  link += "/";
  link += payment_method_slug(method);
  link += "?board=";
  link += board;
  link += "&to=";
  // Encoding keeps any "?", "&" or "#" in the payload from being read as part of the outer link's
  // own query.
  link += net::percent_encode(**payload);
  link += "&v=";
  link += payment_link_version;
  return std::optional<std::string>(std::move(link));
}

ActivePayment active_payment_method_with(const PaymentsConfig& payments, double seconds,
                                         const std::function<bool(PaymentMethod)>& available) {
  std::vector<PaymentMethod> candidates;
  for (PaymentMethod method : all_payment_methods) {
    // The callback is tested before the call because invoking an empty std::function throws;
    // without a callback no method qualifies.
    if (payment_account(payments, method).enabled && available && available(method)) {
      candidates.push_back(method);
    }
  }
  if (candidates.empty()) return {};

  // A rotation time of zero counts as one second, which avoids dividing by zero.
  const double period =
      payments.rotation_seconds == 0 ? 1.0 : static_cast<double>(payments.rotation_seconds);
  // NaN and negative clock values count as the start, because neither can be converted to an
  // unsigned slot.
  const double t = (std::isnan(seconds) || seconds < 0.0) ? 0.0 : seconds;
  const double quotient = t / period;
  // 2^64 is exactly representable; anything at or above it saturates (infinity included).
  constexpr double two_to_64 = 18446744073709551616.0;
  // Converting a double too large for the target type is undefined behaviour, hence the limit
  // before the cast.
  const std::uint64_t slot = quotient >= two_to_64 ? std::numeric_limits<std::uint64_t>::max()
                                                   : static_cast<std::uint64_t>(quotient);
  // The slot keeps counting across rounds, while the remainder selects the method. With three
  // candidates, a period of 10 and 47 seconds, the quotient 4.7 gives slot 4, and 4 % 3 = 1 picks
  // the second candidate. A change in the candidate list can therefore change the method within
  // the same slot.
  return {candidates[slot % candidates.size()], slot};
}

}  // namespace kavlon::config
