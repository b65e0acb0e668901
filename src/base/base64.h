#pragma once
// Standard Base64 (RFC 4648 section 4: "A-Z a-z 0-9 + /", "=" padding). Bytes are carried in
// std::string.

#include <string>
#include <string_view>

#include "base/result.h"

namespace kavlon {

// Always padded to a multiple of four characters; no line breaks.
std::string base64_encode(std::string_view bytes);

// Strict: the length must be a multiple of four, padding is required and canonical (unused bits
// of the last symbol zero), and nothing outside the alphabet is allowed, white space included.
// The empty text decodes to no bytes. The error is one line naming the first fault and its
// offset.
Result<std::string> base64_decode(std::string_view text);

}  // namespace kavlon
