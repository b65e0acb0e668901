/*
 * Tells a picture's format from its leading bytes, passes PNG and JPEG on to their decoders and
 * turns everything else away. The detail functions hold the arithmetic for judging a picture from
 * its header: the size it comes out at, the memory that scaling takes, and the refusals when
 * either is over the limits. compute_decode_work_bytes follows the same dispatch as
 * color_image_from_bytes but stops at the plan, so a caller can learn the cost without decoding.
 */
#include "image/image_decode.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "image/decoders.h"

namespace kavlon::image {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::string size_text(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Whole mebibytes, rounded up (as "MB", like the other limits the owner reads about).
std::string megabytes_text(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

}  // namespace

namespace detail {

// The pixel limit applies to the declared size, the side limit to the size after shrinking. With
// the default limits a 20000 x 1000 picture passes if the target brings its width down to 16384 or
// less, while 30000 x 30000 is refused whatever the target. The product is taken in 64 bits, since
// 65536 x 65536 would wrap to 0 in 32.
Result<Size> compute_decode_size(Size picture, const DecodeLimits& limits, const ScaleTarget& target) {
  if (picture.width == 0 || picture.height == 0) return make_error("image has no pixels");
  if (std::uint64_t(picture.width) * picture.height > limits.max_pixels) {
    return make_error("image of " + size_text(picture) + " exceeds the limit of " + std::to_string(limits.max_pixels) +
                      " pixels");
  }
  const Size out = compute_scaled_size(picture, target);
  if (out.width > limits.max_side || out.height > limits.max_side) {
    return make_error("image of " + size_text(picture) + " exceeds the largest texture side of " +
                      std::to_string(limits.max_side));
  }
  return out;
}

Result<void> check_decode_work(const DecodePlan& plan, const DecodeLimits& limits) {
  if (plan.work_bytes <= limits.max_work_bytes) return ok_result();
  // Both figures round up, so a plan one byte over 256 MiB reads as 257 MB against 256 MB and not
  // as two equal numbers.
  return make_error("image of " + size_text(plan.picture) + " needs " + megabytes_text(plan.work_bytes) +
                    " to decode, more than the limit of " + megabytes_text(limits.max_work_bytes));
}

// For 4000 x 3000 shrunk to 400 x 300 with rows in order this is 480000 bytes of output, 22400 of
// sums and 30800 of maps; out of order the sums alone grow to 6720000. The filter is not known
// here, so the box filter's sums are counted even when nearest, which keeps none, will be used.
std::uint64_t compute_scaling_work_bytes(Size in, Size out, bool rows_in_order) {
  const std::uint64_t output = std::uint64_t(out.width) * out.height * 4;
  if (in == out) return output;
  // Sums of 7 eight-byte counters per output pixel (Downscaler::Sums), the column and row maps.
  const std::uint64_t sums = std::uint64_t(out.width) * (rows_in_order ? 1 : out.height) * 56;
  const std::uint64_t maps = (std::uint64_t(in.width) + in.height + out.width + out.height) * 4;
  return output + sums + maps;
}

}  // namespace detail

ImageFormat compute_image_format(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= kPngSignature.size() &&
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) == 0) {
    return ImageFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  const auto starts_with = [&](std::size_t at, std::string_view tag) {
    return bytes.size() >= at + tag.size() && std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
  };
  if (starts_with(0, "GIF87a") || starts_with(0, "GIF89a")) return ImageFormat::Gif;
  if (starts_with(0, "RIFF") && starts_with(8, "WEBP")) return ImageFormat::Webp;
  // "BM" alone starts ordinary text too: the info header's size after the file header must be
  // one that bitmap writers use.
  if (starts_with(0, "BM") && bytes.size() >= 18) {
    // Little-endian, so 28 00 00 00 is 40. The top byte is widened to unsigned first because
    // shifting it by 24 as an int could reach the sign bit. Four printable characters give a
    // number far above 124, which keeps text out.
    const std::uint32_t info = bytes[14] | bytes[15] << 8 | bytes[16] << 16 | std::uint32_t(bytes[17]) << 24;
    for (const std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
      if (info == known) return ImageFormat::Bmp;
    }
  }
  return ImageFormat::Unknown;
}

Result<RgbaImage> color_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                         const ScaleTarget& target) {
  switch (compute_image_format(bytes)) {
    case ImageFormat::Png:
      return detail::decode_png(bytes, limits, target);
    case ImageFormat::Jpeg:
      return detail::decode_jpeg(bytes, limits, target);
    case ImageFormat::Gif:
    case ImageFormat::Webp:
    case ImageFormat::Bmp:
    case ImageFormat::Unknown:
      break;
  }
  return make_error("unsupported image format (only PNG and JPEG are read)");
}

Result<std::uint64_t> compute_decode_work_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                                const ScaleTarget& target) {
  // Starts out as the refusal, so the formats without a planner simply leave it in place.
  Result<detail::DecodePlan> plan = make_error("unsupported image format (only PNG and JPEG are read)");
  switch (compute_image_format(bytes)) {
    case ImageFormat::Png: plan = detail::plan_png(bytes, limits, target); break;
    case ImageFormat::Jpeg: plan = detail::plan_jpeg(bytes, limits, target); break;
    default: break;
  }
  if (!plan) return make_error(plan.error());
  if (auto checked = detail::check_decode_work(*plan, limits); !checked) return make_error(checked.error());
  return plan->work_bytes;
}

Result<RgbaImage> jpeg_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                        const ScaleTarget& target) {
  return detail::decode_jpeg(bytes, limits, target);
}

}  // namespace kavlon::image
