#pragma once
// Small UTF-8 helpers shared by the text layout code. Invalid bytes decode as U+FFFD, so a
// broken text still shows something readable instead of being dropped.

#include <string>
#include <string_view>
#include <vector>

namespace kavlon::text {

std::u32string decode_utf8(std::string_view utf8);
std::string encode_utf8(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t cp);

// U+0590..U+05FF or the presentation forms U+FB1D..U+FB4F.
bool is_hebrew(char32_t cp);
bool contains_hebrew(std::string_view utf8);
bool contains_ascii_letter(std::string_view utf8);

// Trims Unicode white space (ASCII spaces, tabs, line breaks, no-break and other spaces).
std::string_view trim(std::string_view utf8);
bool is_space(char32_t cp);

}  // namespace kavlon::text
