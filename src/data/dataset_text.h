#pragma once
// Small text helpers shared by the dataset, cleaning and status code. "White space" means the
// Unicode White_Space property (ASCII blanks, NEL, no-break and the U+2000 spaces, line and
// paragraph separators, ideographic space), decoded from UTF-8; malformed bytes are never
// white space.

#include <string>
#include <string_view>
#include <vector>

namespace kavlon::data {

bool is_unicode_space(char32_t c);

// Trims Unicode white space at both ends (and U+FEFF too when `and_bom`).
std::string_view trim_unicode(std::string_view text, bool and_bom = false);
std::string_view trim_start_unicode(std::string_view text);

// Pieces between "\n", each with one trailing "\r" removed.
std::vector<std::string_view> split_lines(std::string_view text);
std::string join_lines(const std::vector<std::string_view>& lines, std::size_t first = 0,
                       std::size_t last = std::string_view::npos);

bool is_blank(std::string_view line);
// Whether the line, with its leading white space removed, begins with `prefix`.
bool line_starts_with(std::string_view line, std::string_view prefix);

// ASCII letters to lower case; every other byte unchanged.
std::string ascii_lower(std::string_view text);

// Replaces every occurrence of `from` (non-empty) with `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Decodes one UTF-8 sequence at `i`; advances `i`. Malformed input yields U+FFFD and one byte.
char32_t decode_utf8(std::string_view text, std::size_t& i);
void append_utf8(std::string& out, char32_t c);

// Whether the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);
// Replaces every malformed sequence with U+FFFD (one per maximal invalid subpart).
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace kavlon::data
