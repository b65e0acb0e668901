#pragma once
// Reading a configuration from TOML text.
//
// Lenient by design, because owners edit the file by hand: every key is optional and a missing
// key takes the default of the record being read (for a payment account that is the blank
// account); a record may also be given as an array of values in field order; an enumeration
// as its name or as a one-key table whose value is empty; unknown keys are skipped. Strict
// where it matters: values must have their field's kind (no silent 72.0 -> 72 or true -> 1),
// integers must fit their field, a repeated key is a syntax error.
//
// The first error ends the reading; no partial record is returned. The message names the
// line and column, the key path, and quotes the line itself with a caret under the column:
//   line 14, column 12, key `location.latitude`: invalid type: string "north", expected f64
//      14 | latitude = "north"
//         |            ^
// Errors never show the remote-management credential, however damaged the text: a quoted line
// that may hold it (a line of the remote_management section in any of its shapes, or a line that
// names the section or a token in any spelling, even misspelt by a character or two) is shown as
// `<redacted>` (or `board_token = <redacted>` when its key is plainly one of the section's), the
// pieces of the parser's description quoted from it are hidden, and so is any value found under
// the section ("invalid type: string, expected u64"). Text nested deeper than max_toml_nesting
// (config/toml_parse.h) is refused before parsing, with the place where the first level too many
// begins.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::config {

// The whole configuration from a text (the UTF-8 check included: std::string carries no
// encoding guarantee).
Result<AppConfig> read_toml_config(std::string_view text);

// Describes the first invalid UTF-8 sequence ("... at line 3, column 7 (byte 42)"), or nullopt
// when the bytes are valid UTF-8.
std::optional<std::string> utf8_error(std::string_view bytes);

}  // namespace kavlon::config
