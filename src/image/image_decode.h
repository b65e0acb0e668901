#pragma once
// Turns the bytes of a PNG or JPEG file into RGBA. Pure; any thread (board images on the frame
// loop's loaders, video frames on the inline video's worker).

#include <cstdint>
#include <span>

#include "image/rgba_image.h"
#include "base/result.h"

namespace kavlon::image {

// Refused before decoding: a small compressed file can declare a picture of 30000 x 30000
// pixels, which would cost gigabytes before the GPU refused it anyway.
inline constexpr std::uint64_t kMaxImagePixels = 64ull * 1024 * 1024;

struct DecodeLimits {
  std::uint32_t max_side = 16384;  // the GPU's largest texture side
  std::uint64_t max_pixels = kMaxImagePixels;
};

enum class ImageFormat { Png, Jpeg, Unknown };

ImageFormat compute_image_format(std::span<const std::uint8_t> bytes);

// The format comes from the signature alone (a declared media type or file name is never
// trusted); anything else is refused. The decoder's error text on failure: unknown format,
// corrupt data, or a declared size over the limits.
Result<RgbaImage> color_image_from_bytes(std::span<const std::uint8_t> bytes,
                                         const DecodeLimits& limits = {});

// Reads the bytes as JPEG whatever they begin with (for streams known to carry JPEG only).
Result<RgbaImage> jpeg_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace kavlon::image
