/*
 * Converts between raw bytes and padded base64, three bytes to four symbols, by way of a 24-bit
 * group held in a 32-bit integer. Decoding is strict: line breaks, missing padding and stray bits
 * are errors, so each byte string has exactly one text that decodes to it. Symbol errors carry the
 * offset in the text, and nothing decoded before them is returned.
 */
#include "base/base64.h"

#include <array>
#include <cstdint>

namespace kavlon {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time; -1 marks the bytes outside it, '=' included, which is why
// the entries are signed.
constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}
constexpr auto kDecode = make_decode_table();

// Only visible ASCII is quoted; space, control bytes and bytes from 0x7F up are spelled in hex, so
// the message stays readable.
std::string byte_name(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  static constexpr char hex[] = "0123456789ABCDEF";
  return std::string("byte 0x") + hex[c >> 4] + hex[c & 15];
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Through unsigned char first: a signed char holding 0xFF would widen to 0xFFFFFFFF and spill
  // over the group's other bytes.
  auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    std::uint32_t n = at(i) << 16;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    std::uint32_t n = at(i) << 16 | at(i + 1) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += '=';
  }
  return out;
}

Result<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) {
    return make_error("invalid base64 length " + std::to_string(text.size()) +
                      " (not a multiple of 4)");
  }
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t block = 0; block < text.size(); block += 4) {
    const bool last = block + 4 == text.size();
    // Padding may only close the final block, as "x=" pairs: "ab==" or "abc=".
    std::size_t pad = 0;
    if (last) {
      if (text[block + 3] == '=') pad = text[block + 2] == '=' ? 2 : 1;
    }
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t offset = block + k;
      const auto c = static_cast<unsigned char>(text[offset]);
      // A padded place still shifts in six zero bits, which keeps the first symbol at bits 18 to
      // 23 as in a full block.
      if (k >= 4 - pad) {
        n <<= 6;
        continue;
      }
      const std::int8_t v = kDecode[c];
      if (v < 0) {
        if (c == '=') return make_error("invalid base64 padding at offset " + std::to_string(offset));
        return make_error("invalid base64 character " + byte_name(c) + " at offset " +
                          std::to_string(offset));
      }
      n = n << 6 | static_cast<std::uint32_t>(v);
    }
    // "TQ==" gives 0x4D0000, the byte 'M'; "TR==" gives 0x4D1000, whose leftover 0x1000 would be
    // dropped unnoticed, so it is refused.
    const std::uint32_t unused_bits = pad == 2 ? (n & 0xFFFF) : pad == 1 ? (n & 0xFF) : 0;
    if (unused_bits != 0) {
      return make_error("invalid base64: non-canonical final symbol at offset " +
                        std::to_string(block + 3 - pad));
    }
    out += static_cast<char>(n >> 16 & 0xFF);
    if (pad < 2) out += static_cast<char>(n >> 8 & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

}  // namespace kavlon
