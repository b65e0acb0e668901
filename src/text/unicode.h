#pragma once
// Script tests shared by the text layout code. UTF-8 itself (decoding, encoding, repair) lives in
// base/utf8.h and white space in base/white_space.h.

#include <string_view>

namespace kavlon::text {

// U+0590..U+05FF or the presentation forms U+FB1D..U+FB4F.
bool is_hebrew(char32_t cp);
bool contains_hebrew(std::string_view utf8);
bool contains_ascii_letter(std::string_view utf8);

}  // namespace kavlon::text
