#include "base/utf8.h"

namespace kavlon {
namespace {

// Length of the well-formed sequence starting at bytes[i], or, when ill-formed, 0 with
// `bad_len` set to the length of its maximal subpart (at least 1). Table 3-7 of the Unicode
// standard: the second byte's range depends on the lead byte.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t& bad_len) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = b(i);
  bad_len = 1;
  if (lead < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // continuation byte, C0/C1 (always overlong) or F5..FF
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= bytes.size()) {
      bad_len = k;
      return 0;
    }
    const unsigned char c = b(i + k);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) {
      bad_len = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

std::optional<std::size_t> find_invalid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t n = sequence_length(bytes, i, bad);
    if (n == 0) return i;
    i += n;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view bytes) { return !find_invalid_utf8(bytes).has_value(); }

Result<void> check_utf8(std::string_view bytes) {
  const auto at = find_invalid_utf8(bytes);
  if (!at) return ok_result();
  std::size_t bad = 1;
  sequence_length(bytes, *at, bad);
  // Show the start of the sequence and, when a valid lead was cut short, the byte that broke it.
  const auto lead = static_cast<unsigned char>(bytes[*at]);
  std::size_t shown = bad;
  if (lead >= 0xC2 && lead <= 0xF4 && *at + bad < bytes.size()) ++shown;
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text = "invalid UTF-8 sequence at byte " + std::to_string(*at) + ":";
  for (std::size_t k = 0; k < shown; ++k) {
    const auto c = static_cast<unsigned char>(bytes[*at + k]);
    text += " 0x";
    text += hex[c >> 4];
    text += hex[c & 15];
  }
  return make_error(std::move(text));
}

std::string utf8_replace_invalid(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t n = sequence_length(bytes, i, bad);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += bad;
    }
  }
  return out;
}

}  // namespace kavlon
