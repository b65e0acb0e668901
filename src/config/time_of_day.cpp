/*
 * Reads a clock text in one left-to-right pass: a shared position moves over hour, colon, white
 * space and minute, and the first part that does not fit ends the reading with an empty result.
 */
#include "config/time_of_day.h"

#include "base/utf8.h"
#include "base/white_space.h"

namespace kavlon::config {
namespace {

// Length of the white-space character starting at `pos`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const Utf8Char c = decode_utf8_char(text, pos);
  return c.valid && is_white_space(c.code_point) ? c.size : 0;
}

// Stops after two digits, so the value stays within 99, and leaves `pos` on the first character
// not taken: "123" gives 12 with `pos` at the 3.
std::optional<unsigned> read_number(std::string_view text, std::size_t& pos) {
  unsigned value = 0;
  std::size_t digits = 0;
  while (digits < 2 && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TimeOfDay> parse_time_of_day(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  std::size_t pos = 0;
  const auto hour = read_number(trimmed, pos);
  if (!hour || *hour > 23) return std::nullopt;
  if (pos >= trimmed.size() || trimmed[pos] != ':') return std::nullopt;
  ++pos;
  while (std::size_t len = white_space_at(trimmed, pos)) pos += len;
  const auto minute = read_number(trimmed, pos);
  if (!minute || *minute > 59) return std::nullopt;
  // Trailing white space is already trimmed, so whatever remains is refused, like the 5 in
  // "6:305".
  if (pos != trimmed.size()) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute)};
}

}  // namespace kavlon::config
