#pragma once
// Values from outside (a configured time zone, a name that a file or a service's reply gave) as
// messages show them. A message is one line that people read in the log, on standard error and
// in the System Status window; a value inserted in it must neither break that line, pass
// terminal codes, forge another line, nor fill the screen:
//   - control characters become visible escapes: \0 \t \n \r, \xNN (lower-case hex) for the
//     other ASCII ones and DEL, \u{NN} for the C1 controls, the line and paragraph
//     separators U+2028 and U+2029, which some viewers also take as line breaks, and the
//     bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), which
//     would reorder the rest of the line; each byte of a sequence that is not UTF-8 becomes
//     \xNN;
//   - past `max_chars` characters (an escape counting as the characters it shows) the value is
//     cut after a whole character and "…" follows.
// Anything else stays as written, quotation marks and backslashes included, so an ordinary
// value reads exactly as the owner typed it.
//
// Pure; any thread.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kavlon {

// About a line of a terminal: enough to recognise the value, short enough to read the message.
inline constexpr std::size_t kShownValueChars = 80;
// For text that is escaped but never cut (a whole log message).
inline constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

// The value as a message shows it, without quotation marks of its own.
std::string shown_value(std::string_view value, std::size_t max_chars = kShownValueChars);

// What a reader found, as a literal between two `quote` marks ("string \"a\\\"b\""): shown_value's
// rules, and the quote mark and the backslash escaped too, so the literal ends where it seems to.
std::string quoted_literal(std::string_view value, char quote = '"', std::size_t max_chars = kShownValueChars);

}  // namespace kavlon
