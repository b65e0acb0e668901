/*
 * Reduces a text to 64 bits so that a change can be noticed without keeping the old text.
 * compute_text_hash feeds eight bytes at a time to Sip::compress, then a last block with the
 * remaining bytes and the length, and folds the four state words into one.
 */
#include "ui/text_hash.h"

#include <cstring>
#include <string>

namespace kavlon::ui {

namespace {

constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct Sip {
  std::uint64_t v0 = 0x736f6d6570736575ULL;
  std::uint64_t v1 = 0x646f72616e646f6dULL;
  std::uint64_t v2 = 0x6c7967656e657261ULL;
  std::uint64_t v3 = 0x7465646279746573ULL;
  void round() {
    // Each step reads what earlier ones wrote, so their order is part of the result.
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  }
  void compress(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t compute_text_hash(std::string_view text) {
  Sip s;  // keys k0 = k1 = 0 leave the initial constants as they are
  // The extra byte is the 0xFF that byte_at gives past the end: 7 bytes make len 8, so one full
  // block and a last block holding only the length.
  const std::size_t len = text.size() + 1;
  const std::size_t full = len / 8 * 8;
  auto byte_at = [&](std::size_t i) -> std::uint8_t {
    return i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0xFF};
  };
  for (std::size_t i = 0; i < full; i += 8) {
    std::uint64_t m = 0;
    for (int k = 0; k < 8; ++k) m |= static_cast<std::uint64_t>(byte_at(i + k)) << (8 * k);
    s.compress(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(len & 0xFF) << 56;
  for (std::size_t i = full; i < len; ++i) last |= static_cast<std::uint64_t>(byte_at(i)) << (8 * (i - full));
  s.compress(last);
  s.v2 ^= 0xFF;
  s.round(), s.round(), s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace kavlon::ui
