#pragma once
// White space, one rule per purpose, and the one family of trims built on them.
//
//   White space (Unicode): the White_Space property, U+0009-U+000D, U+0020, U+0085, U+00A0,
//     U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000. The rule of every text an
//     owner or a data source gives us: configuration values, datasets, the weather service's
//     texts, the board's texts. Read from UTF-8 with the one decoder (base/utf8.h); an ill-formed
//     sequence is never white space. Zero-width characters (U+200B, U+FEFF) are not white space.
//   ASCII white space: space, tab, line feed, vertical tab, form feed, carriage return (the C
//     locale's isspace). The rule of texts the system or a protocol gives: environment values,
//     HTTP header lines, the system's zone name file, the log filter.
// TOML's white space (space and tab between tokens) is the TOML reader's own business.
//
// The trims return views into their argument. Pure functions; any thread.

#include <string_view>

namespace kavlon {

bool is_white_space(char32_t code_point);
bool is_ascii_white_space(char c);

// Without leading and trailing white space.
std::string_view trim_white_space(std::string_view utf8);
// Without leading white space.
std::string_view trim_white_space_start(std::string_view utf8);
// Empty, or white space only.
bool is_blank(std::string_view utf8);

// Without leading and trailing ASCII white space.
std::string_view trim_ascii_white_space(std::string_view text);

// Without the leading and trailing characters `drop` is true for (ill-formed sequences are
// never dropped); for rules beyond white space, such as white space and byte-order marks.
std::string_view trim_code_points(std::string_view utf8, bool (*drop)(char32_t));

}  // namespace kavlon
