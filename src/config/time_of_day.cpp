#include "config/time_of_day.h"

namespace kavlon::config {
namespace {

bool is_white_space_code_point(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length of the white-space character starting at `pos`, or 0. Every white-space code point
// is one to three bytes of well-formed UTF-8.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t left = text.size() - pos;
  if (left == 0) return 0;
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return is_white_space_code_point(b0) ? 1 : 0;
  if ((b0 & 0xE0) == 0xC0 && left >= 2 && (byte(pos + 1) & 0xC0) == 0x80) {
    const char32_t c = (char32_t(b0 & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
    return c >= 0x80 && is_white_space_code_point(c) ? 2 : 0;
  }
  if ((b0 & 0xF0) == 0xE0 && left >= 3 && (byte(pos + 1) & 0xC0) == 0x80 &&
      (byte(pos + 2) & 0xC0) == 0x80) {
    const char32_t c =
        (char32_t(b0 & 0x0F) << 12) | (char32_t(byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
    return c >= 0x800 && is_white_space_code_point(c) ? 3 : 0;
  }
  return 0;
}

// Length of a white-space character ending right before `end`, or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    if (white_space_at(text, end - len) == len) return len;
  }
  return 0;
}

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

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t len = white_space_at(text, begin)) begin += len;
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t len = white_space_before(text, end);
    if (len == 0 || end - len < begin) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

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
  if (pos != trimmed.size()) return std::nullopt;
  return TimeOfDay{static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute)};
}

}  // namespace kavlon::config
