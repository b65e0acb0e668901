#pragma once
// The one door through which TOML text reaches the parser (toml++): the configuration, the
// per-day and dataset files and pasted texts all pass here. Internal to the readers in config
// and data; no toml++ type leaves those libraries.
//
// toml++ walks and frees its tree recursively, so a text nested thirty thousand levels deep (a
// 70 KB dotted key is enough) overflows the stack. The text is therefore scanned first, in one
// linear pass, and nesting deeper than max_toml_nesting is refused before toml++ sees it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <toml++/toml.h>

namespace kavlon::config {

// Levels of nesting a TOML text may hold. Each segment of a table header or key counts one
// level, an array-of-tables header one more, each array and each inline table one. The
// configuration needs five at most; toml++ overflows an 8 MB stack from about 30,000.
inline constexpr std::uint32_t max_toml_nesting = 100;

// Counted from 1 as toml++ counts: columns in code points, a leading byte-order mark not counted.
struct TomlPosition {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  auto operator<=>(const TomlPosition&) const = default;
};

// Why a text was refused: toml++'s own description (the text it quotes cut to a message's
// length, base/shown_value.h), or the nesting bound's. `at` is {0, 0} for
// a failure without a place (memory exhausted).
struct TomlParseFailure {
  std::string description;
  TomlPosition at;
};

// Offered every unquoted value of the text (numbers, booleans, dates, as written, sign and
// underscores included) with the position of its first character. Returning true has toml++
// read a string of the same length in its place, so every position stays and the caller can
// recognise the value later by its position. Tokens shorter than two characters are not offered.
using TomlBareValueHook = std::function<bool(std::string_view token, TomlPosition at)>;

// One key-value line of a text as the scan sees it, damaged or not: the header of the table it
// stands in and its key, both as written (empty outside any table, or for a line without a key),
// whether an "=" followed the key, and the lines from its key through the end of its value. A
// value the scan could not finish (the nesting bound, the end of the text inside an array) runs
// to the last line. Lines that are neither statements nor headers (blank, comments) are left out.
struct TomlStatement {
  std::string_view table;
  std::string_view key;
  bool has_value = false;
  std::uint32_t first_line = 0;
  std::uint32_t last_line = 0;
};

// Every statement of the text, in order, without parsing it: where the key-value pairs lie even
// when toml++ refuses the text. Pure; any thread.
std::vector<TomlStatement> scan_toml_statements(std::string_view text);

// Parses a whole document. The text should be valid UTF-8 (callers check first, each with its
// own message). Pure; any thread.
std::variant<toml::table, TomlParseFailure> parse_toml(std::string_view text,
                                                       const TomlBareValueHook& stand_in = {});

}  // namespace kavlon::config
