/*
 * Reads, checks, cuts, repairs and writes UTF-8. sequence_length alone decides what is
 * well-formed; the decoder, the search for the first bad sequence, the error text and the repair
 * all rest on it, so they split bad input at the same places. It reports at least one byte even
 * for ill-formed input, which is what keeps the loops over a text moving forward. No state is kept
 * between calls.
 */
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
  // These bounds hold for the second byte only; later bytes take the full 0x80 to 0xBF.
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
    // The text ends inside the sequence: the k bytes read so far are the bad part, so E2 82 at the
    // end gives 2.
    if (i + k >= bytes.size()) {
      bad_len = k;
      return 0;
    }
    const unsigned char c = b(i + k);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    // The byte that breaks the sequence is not counted, so the caller reads it again as a possible
    // start: E2 82 41 gives 2 and the 41 survives as "A".
    if (c < min || c > max) {
      bad_len = k;
      return 0;
    }
  }
  return need + 1;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

Utf8Char decode_utf8_char(std::string_view bytes, std::size_t at) {
  std::size_t bad = 1;
  const std::size_t n = sequence_length(bytes, at, bad);
  if (n == 0) return {0xFFFD, bad, false};
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
  char32_t c = 0;
  // The length check has already ruled out overlong forms, surrogates and values above U+10FFFF,
  // so the payload bits are simply joined: C3 A9 gives 0x03 << 6 | 0x29 = U+00E9.
  switch (n) {
    case 1: c = b(0); break;
    case 2: c = (char32_t(b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
    case 3: c = (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
    default:
      c = (char32_t(b(0) & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
          (b(3) & 0x3F);
  }
  return {c, n, true};
}

// Steps back over at most three continuation bytes, as no sequence is longer than four, then
// decodes forwards to confirm the guess. An `end` of 0 would wrap around.
std::size_t utf8_char_start_before(std::string_view bytes, std::size_t end) {
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(bytes[start]))) --start;
  const Utf8Char c = decode_utf8_char(bytes, start);
  // The sequence must end exactly at `end`: in 41 80 the walk reaches the 41, which is valid but
  // one byte long, so the stray 80 is returned alone.
  return c.valid && start + c.size == end ? start : end - 1;
}

std::string_view utf8_prefix(std::string_view bytes, std::size_t max_bytes) {
  if (bytes.size() <= max_bytes) return bytes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t next = at + decode_utf8_char(bytes, at).size;
    // With 61 C3 A9 and a limit of 2, the second character would end at 3, so only the 61 is kept.
    if (next > max_bytes) break;
    at = next;
  }
  return bytes.substr(0, at);
}

std::u32string decode_utf8(std::string_view bytes) {
  std::u32string out;
  // Each character takes at least one byte, so this is always enough.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Utf8Char c = decode_utf8_char(bytes, i);
    out.push_back(c.code_point);
    i += c.size;
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  // Must come before the length is chosen, or a surrogate would be written as three ill-formed
  // bytes.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view code_points) {
  std::string out;
  out.reserve(code_points.size() * 2);
  for (char32_t cp : code_points) append_utf8(out, cp);
  return out;
}

std::optional<std::size_t> find_invalid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A shortcut for ASCII; sequence_length would give the same answer.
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
  // Called only for the length of the bad part; the result is known to be 0 here.
  sequence_length(bytes, *at, bad);
  // Show the start of the sequence and, when a valid lead was cut short, the byte that broke it.
  const auto lead = static_cast<unsigned char>(bytes[*at]);
  std::size_t shown = bad;
  // For C3 28 the bad part is 1 byte and 28 is shown as well; a stray 80, or a lead at the very
  // end, is shown alone.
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
      // U+FFFD in UTF-8. It takes three bytes, so the output can outgrow the reserved size.
      out += "\xEF\xBF\xBD";
      i += bad;
    }
  }
  return out;
}

}  // namespace kavlon
