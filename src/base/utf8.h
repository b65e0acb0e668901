#pragma once
// UTF-8 as the Unicode standard defines it: no overlong forms, no surrogates (U+D800-U+DFFF),
// nothing above U+10FFFF. The program's one decoder: every check, repair and walk over UTF-8
// text goes through it, so that all of them agree on what is well-formed. An ill-formed
// sequence stands for one U+FFFD per maximal subpart (the Unicode standard's recommended
// practice, as browsers decode).
//
// Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kavlon {

// One character read from UTF-8.
struct Utf8Char {
  char32_t code_point = 0xFFFD;  // U+FFFD when ill-formed
  std::size_t size = 1;          // bytes taken: the sequence, or its maximal ill-formed subpart (>= 1)
  bool valid = false;
};

// The character starting at byte `at`, which must be inside `bytes`.
Utf8Char decode_utf8_char(std::string_view bytes, std::size_t at);

// Where the character that ends right before `end` (0 < end <= size) starts: the start of a
// well-formed sequence ending exactly there, else end - 1 (the last byte alone). For walking a
// text backwards, e.g. trimming its end.
std::size_t utf8_char_start_before(std::string_view bytes, std::size_t end);

// The longest start of `bytes` that is at most `max_bytes` long and ends after a whole character
// (an ill-formed sequence counts as one character): a cut that never splits a character.
std::string_view utf8_prefix(std::string_view bytes, std::size_t max_bytes);

// Every character of the text, ill-formed sequences as U+FFFD.
std::u32string decode_utf8(std::string_view bytes);

// Appends the code point as UTF-8; one that is no Unicode scalar value (a surrogate, or above
// U+10FFFF) is written as U+FFFD, so the output is always well-formed.
void append_utf8(std::string& out, char32_t code_point);
std::string encode_utf8(std::u32string_view code_points);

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
