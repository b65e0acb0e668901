#include "image/image_decode.h"

#include <png.h>
#include <turbojpeg.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace kavlon::image {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

Result<void> check_size(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits) {
  if (width == 0 || height == 0) return make_error("image has no pixels");
  if (width > limits.max_side || height > limits.max_side) {
    return make_error("image of " + std::to_string(width) + "x" + std::to_string(height) +
                      " exceeds the largest texture side of " + std::to_string(limits.max_side));
  }
  if (width * height > limits.max_pixels) {
    return make_error("image of " + std::to_string(width) + "x" + std::to_string(height) +
                      " exceeds the limit of " + std::to_string(limits.max_pixels) + " pixels");
  }
  return ok_result();
}

Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // png_image_free must run on every path once begin_read has been called.
  struct Guard {
    png_image* p;
    ~Guard() { png_image_free(p); }
  } guard{&image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return make_error(std::string("invalid PNG: ") + image.message);
  }
  if (auto size = check_size(image.width, image.height, limits); !size) return make_error(size.error());
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    return make_error(std::string("invalid PNG: ") + image.message);
  }
  return out;
}

}  // namespace

Result<RgbaImage> jpeg_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  if (!handle) return make_error("JPEG decoder unavailable");
  int width = 0, height = 0, subsamp = 0, colorspace = 0;
  // TurboJPEG takes a non-const pointer but never writes through it.
  auto* data = const_cast<unsigned char*>(bytes.data());
  if (tjDecompressHeader3(handle.get(), data, bytes.size(), &width, &height, &subsamp, &colorspace) != 0) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle.get()));
  }
  if (width <= 0 || height <= 0) return make_error("image has no pixels");
  if (auto size = check_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits); !size) {
    return make_error(size.error());
  }
  RgbaImage out;
  out.width = static_cast<std::uint32_t>(width);
  out.height = static_cast<std::uint32_t>(height);
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  // A warning (for example a truncated scan) still leaves a usable picture; only a fatal
  // error is a failure.
  if (tjDecompress2(handle.get(), data, bytes.size(), out.pixels.data(), width, 0, height, TJPF_RGBA,
                    TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(handle.get()) == TJERR_FATAL) {
    return make_error(std::string("invalid JPEG: ") + tjGetErrorStr2(handle.get()));
  }
  return out;
}

ImageFormat compute_image_format(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= kPngSignature.size() &&
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) == 0) {
    return ImageFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

Result<RgbaImage> color_image_from_bytes(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  switch (compute_image_format(bytes)) {
    case ImageFormat::Png:
      return decode_png(bytes, limits);
    case ImageFormat::Jpeg:
      return jpeg_image_from_bytes(bytes, limits);
    case ImageFormat::Unknown:
      break;
  }
  return make_error("unsupported image format (only PNG and JPEG are read)");
}

}  // namespace kavlon::image
