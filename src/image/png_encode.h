#pragma once
// Encodes RGBA pixels as a PNG file in memory. Pure; any thread (screenshots are encoded on
// their upload worker, never on the frame loop).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "base/result.h"

namespace kavlon::image {

// 8-bit RGBA with straight (unpremultiplied) alpha, rows top to bottom without padding.
struct RgbaView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels;  // at least width * height * 4 bytes
};

struct EncodedPng {
  std::vector<std::uint8_t> bytes;  // the whole file; empty when over the limit
  bool over_limit = false;          // the file would be longer than the caller's limit
};

// An 8-bit RGBA PNG of the picture. Memory stays bounded by the limit: an encoding longer than
// `max_bytes` is reported as over_limit rather than kept. A file of exactly `max_bytes` is
// returned. The error is the encoder's own text: a side of 0, a side above 2^31 - 1, too few
// pixel bytes, or a failure inside the encoder.
Result<EncodedPng> encode_png(const RgbaView& image,
                              std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

}  // namespace kavlon::image
