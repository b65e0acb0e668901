#pragma once
// Turns the bytes of a PNG or JPEG file into RGBA, shrunk while decoding to a target size when
// one is given. Pure; any thread (board pictures and video frames are decoded on workers).

#include <cstdint>
#include <span>

#include "image/image_scale.h"
#include "image/rgba_image.h"
#include "base/result.h"

namespace kavlon::image {

// Refused before decoding: a small compressed file can declare a picture of 30000 x 30000
// pixels, which would take seconds of work before anything could be shown.
inline constexpr std::uint64_t kMaxImagePixels = 64ull * 1024 * 1024;

// The most memory one decode may hold at once. Enough for an 8192 x 8192 progressive JPEG
// with the usual halved colour (192 MiB of coefficients); one with full-size colour (384 MiB)
// is refused.
inline constexpr std::uint64_t kMaxDecodeWorkBytes = 256ull * 1024 * 1024;

struct DecodeLimits {
  // The GPU's largest texture side: a decoded picture (after any shrinking to the target)
  // wider or taller than this is refused.
  std::uint32_t max_side = 16384;
  // The most pixels a picture may declare, whatever size it is decoded at.
  std::uint64_t max_pixels = kMaxImagePixels;
  // The most memory its decode may hold (compute_decode_work_bytes), checked from the header.
  std::uint64_t max_work_bytes = kMaxDecodeWorkBytes;
};

// Gif, Webp and Bmp are recognised only so a refusal can name what was given; they are not
// decoded.
enum class ImageFormat { Png, Jpeg, Gif, Webp, Bmp, Unknown };

// The format whose signature the bytes begin with; Unknown for anything else (empty included).
ImageFormat compute_image_format(std::span<const std::uint8_t> bytes);

// The format comes from the signature alone (a declared media type or file name is never
// trusted); anything else is refused. The decoder's error text on failure: unknown format,
// corrupt data, or a declared size over the limits.
//
// A picture larger than `target` is shrunk to compute_scaled_size() while it is decoded: a
// PNG row by row, a JPEG first by the decoder's own 1/8-step scaling (to no less than the
// target) and the rest row by row, so no buffer of the picture's full size exists. Memory is
// what compute_decode_work_bytes() says, refused before decoding when over the limit.
Result<RgbaImage> color_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                         const ScaleTarget& target = {});

// The most memory decoding `bytes` under `target` holds at once, read from the header alone:
// the output and any intermediate picture, an interlaced PNG's sums and, for a progressive
// (or otherwise multi-scan) JPEG, its coefficients, which the decoder keeps for the whole
// picture whatever size it is decoded at. The error is the refusal color_image_from_bytes()
// gives before decoding: unknown format, broken header, a size or the memory over the limits.
Result<std::uint64_t> compute_decode_work_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                                const ScaleTarget& target = {});

// Reads the bytes as JPEG whatever they begin with (for streams known to carry JPEG only).
Result<RgbaImage> jpeg_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                        const ScaleTarget& target = {});

}  // namespace kavlon::image
