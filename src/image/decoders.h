#pragma once
// The format decoders behind image_decode.h; private to this folder.

#include <cstdint>
#include <span>

#include "base/result.h"
#include "image/image_decode.h"

namespace kavlon::image::detail {

// The size a picture of `picture` pixels decodes at, or the error refusing it: no pixels, more
// than limits.max_pixels declared, or a decoded side over limits.max_side.
Result<Size> compute_decode_size(Size picture, const DecodeLimits& limits, const ScaleTarget& target);

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                             const ScaleTarget& target);
Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                              const ScaleTarget& target);

}  // namespace kavlon::image::detail
