#pragma once
// Payment link rules: what a donation method's QR code says, the tracked link through the
// payments gateway, and which method the donations card shows at a given moment.
//
// Every function is pure (no state, no I/O, no log) and may run on any thread. Refusals are
// returned as one-sentence messages beginning with a lower-case word (the cashtag message
// excepted); validation shows them behind the method's label.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/app_config.h"
#include "config/services.h"

namespace kavlon::config {

// The five methods in the fixed order of the payments section, of rotation and of validation.
enum class PaymentMethod : std::uint8_t { Zelle, CashApp, Venmo, PayPal, Custom };

inline constexpr std::array<PaymentMethod, 5> all_payment_methods = {
    PaymentMethod::Zelle, PaymentMethod::CashApp, PaymentMethod::Venmo, PaymentMethod::PayPal,
    PaymentMethod::Custom};

// "zelle", "cash_app", "venmo", "paypal", "custom": used in tracked links.
std::string_view payment_method_slug(PaymentMethod method);
// "Zelle", "Cash App", "Venmo", "PayPal", "Other payment link": opens validation messages.
std::string_view payment_method_label(PaymentMethod method);
// The method's account in the payments section.
const PaymentAccountConfig& payment_account(const PaymentsConfig& payments, PaymentMethod method);
PaymentAccountConfig& payment_account(PaymentsConfig& payments, PaymentMethod method);

// Largest picture file the QR-image import accepts (exactly this size passes). The imported
// picture is stored in `qr_image_data` as a Base64 data URI, so a configuration may carry five
// such texts; whatever receives configurations sizes its limits from this.
inline constexpr std::size_t max_imported_qr_image_bytes = 8'388'608;

// The program version carried by tracked links: the same version every request names.
inline constexpr std::string_view payment_link_version = services::product_version;

// True when the (ASCII-lower-cased) host is the domain or a subdomain of it ("x.venmo.com"
// for "venmo.com", but not "evilvenmo.com").
bool validate_payment_destination(std::string_view host, std::string_view domain);

// The text a scan of the method's QR code should open: empty when no link is set (not an
// error), the trimmed link as typed, the Cash App profile address built from a cashtag, or
// the refusal message.
Result<std::optional<std::string>> payment_qr_payload(PaymentMethod method,
                                                      const PaymentAccountConfig& account);

// The gateway's base address as an origin ("https://host[:port]", no trailing slash), or
// "payment gateway URL is invalid." / "payment gateway URL must be an HTTPS origin without a
// path.".
Result<std::string> payment_gateway_origin(std::string_view base_url);

// The text encoded in a generated QR code: the payload itself, or with the gateway enabled the
// tracked link origin/d/{campaign}/{slug}?board={board}&to={percent-encoded payload}&v=0.7.2.
Result<std::optional<std::string>> payment_display_payload(PaymentMethod method,
                                                           const PaymentAccountConfig& account,
                                                           const PaymentsConfig& payments);

// The rotating donation method. `seconds` is the GUI clock (seconds since the window started);
// the card and the impression reports must pass the same clock so they agree. The slot
// identifies each appearance; no enabled and available method gives {nullopt, 0}.
struct ActivePayment {
  std::optional<PaymentMethod> method;
  std::uint64_t slot = 0;
  friend bool operator==(const ActivePayment&, const ActivePayment&) = default;
};
ActivePayment active_payment_method_with(const PaymentsConfig& payments, double seconds,
                                         const std::function<bool(PaymentMethod)>& available);

}  // namespace kavlon::config
