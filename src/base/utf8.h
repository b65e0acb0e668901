#pragma once
// UTF-8 as the Unicode standard defines it: no overlong forms, no surrogates (U+D800-U+DFFF),
// nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kavlon {

bool is_valid_utf8(std::string_view bytes);

// Byte offset of the first ill-formed sequence; nullopt when the whole text is valid.
std::optional<std::size_t> find_invalid_utf8(std::string_view bytes);

// Success for valid text; otherwise a one-line error naming the offset and the bytes at fault,
// e.g. "invalid UTF-8 sequence at byte 5: 0xC3 0x28".
Result<void> check_utf8(std::string_view bytes);

// Valid text with each ill-formed sequence replaced by U+FFFD, one per maximal subpart (the
// Unicode standard's recommended practice, as browsers decode).
std::string utf8_replace_invalid(std::string_view bytes);

}  // namespace kavlon
