/*
 * Tests an address by its scheme prefix alone, ignoring letter case, and turns a refusal into an
 * error result.
 */
#include "video/web_address.h"

#include <string>

#include "base/ascii.h"

namespace kavlon::video {
namespace {

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool is_web_address(std::string_view address) {
  // Nothing is trimmed here, so an address with a leading space is refused; callers must pass it
  // trimmed.
  return starts_with_ascii_nocase(address, "http://") || starts_with_ascii_nocase(address, "https://");
}

Result<void> check_web_address(std::string_view address) {
  if (is_web_address(address)) return ok_result();
  return make_error(std::string(kNotWebAddressText));
}

}  // namespace kavlon::video
