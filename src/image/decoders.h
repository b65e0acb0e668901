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

// What one decode will take, known from the header: the picture's declared size, the size it
// comes out at and the most memory held at once.
struct DecodePlan {
  Size picture;
  Size out;
  std::uint64_t work_bytes = 0;
};

// The refusal of a plan whose memory is over limits.max_work_bytes.
Result<void> check_decode_work(const DecodePlan& plan, const DecodeLimits& limits);

// Memory of the output picture and the box filter's row of sums (image_scale.h) when `out`
// is smaller than `in`; with `rows_in_order` false the sums cover the whole output.
std::uint64_t compute_scaling_work_bytes(Size in, Size out, bool rows_in_order);

// Read the header only; the errors are the decoders' own for a broken header or a refused size.
Result<DecodePlan> plan_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, const ScaleTarget& target);
Result<DecodePlan> plan_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, const ScaleTarget& target);

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                             const ScaleTarget& target);
Result<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                              const ScaleTarget& target);

}  // namespace kavlon::image::detail
