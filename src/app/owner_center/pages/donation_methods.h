#pragma once
// How the donations page shows each payment method: its texts, hints and whether the
// provider's own QR picture is the usual way in.

#include <span>
#include <string_view>

#include "config/payment_links.h"

namespace kavlon::owner {

struct MethodLook {
  config::PaymentMethod method;
  std::string_view label;
  std::string_view recipient_hint;  // grey in the empty "Label shown on board" field
  std::string_view link_label;
  std::string_view link_hint;
  std::string_view link_note;
  std::string_view image_header;
  std::string_view import_name;  // names the method in the import's messages
  bool image_first;              // the provider's own QR picture is the usual way
};

// The methods in the order of the page: Cash App, Venmo, PayPal, Zelle, Other payment link.
std::span<const MethodLook> donation_methods();

}  // namespace kavlon::owner
