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

struct DecodeLimits {
  // The GPU's largest texture side: a decoded picture (after any shrinking to the target)
  // wider or taller than this is refused.
  std::uint32_t max_side = 16384;
  // The most pixels a picture may declare, whatever size it is decoded at.
  std::uint64_t max_pixels = kMaxImagePixels;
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
// target) and the rest row by row. Memory stays near the output's size plus the file's bytes,
// except for an interlaced PNG (see Downscaler) and a JPEG's scaled-down decode.
Result<RgbaImage> color_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                         const ScaleTarget& target = {});

// Reads the bytes as JPEG whatever they begin with (for streams known to carry JPEG only).
Result<RgbaImage> jpeg_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {},
                                        const ScaleTarget& target = {});

}  // namespace kavlon::image
