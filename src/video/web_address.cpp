#include "video/web_address.h"

#include <string>

namespace kavlon::video {
namespace {

bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_web_address(std::string_view address) {
  return starts_with_ascii_nocase(address, "http://") || starts_with_ascii_nocase(address, "https://");
}

Result<void> check_web_address(std::string_view address) {
  if (is_web_address(address)) return ok_result();
  return make_error(std::string(kNotWebAddressText));
}

}  // namespace kavlon::video
