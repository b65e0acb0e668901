#include "image/png_encode.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <string>

namespace kavlon::image {
namespace {

constexpr std::uint32_t kMaxPngSide = 0x7fffffff;  // PNG's own bound on either side

// Room for an incompressible picture: the raw rows (a filter byte each), the deflate and chunk
// framing (well under 1/256 of the data) and the fixed chunks. A wrong guess costs one more
// encoding, never a wrong answer.
std::size_t first_capacity(std::uint64_t raw_bytes, std::size_t max_bytes) {
  const std::uint64_t guess = raw_bytes + raw_bytes / 256 + 4096;
  const std::uint64_t limit = max_bytes == std::numeric_limits<std::size_t>::max() ? max_bytes : max_bytes + 1ull;
  return static_cast<std::size_t>(std::min(guess, limit));
}

}  // namespace

Result<EncodedPng> encode_png(const RgbaView& image, std::size_t max_bytes) {
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
    return make_error("a PNG cannot hold " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                      " pixels");
  }
  const std::uint64_t row_bytes = std::uint64_t{image.width} * 4;
  const std::uint64_t pixel_bytes = row_bytes * image.height;  // below 2^64: each factor is below 2^33
  if (image.pixels.size() < pixel_bytes) return make_error("fewer pixel bytes than the picture's size needs");
  if (row_bytes > static_cast<std::uint64_t>(std::numeric_limits<png_int_32>::max())) {
    return make_error("a PNG row of " + std::to_string(image.width) + " pixels is too wide to encode");
  }

  EncodedPng out;
  std::size_t capacity = first_capacity(pixel_bytes + image.height, max_bytes);
  // At most two rounds: the second has room for exactly what the first reported.
  for (int round = 0; round < 2; ++round) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    // Uninitialised, and only the file's own bytes are copied out: the room is the raw
    // picture's size (8 MB for a screenshot), and filling it first would make every one of its
    // pages resident for a file that is usually a small part of it.
    const auto room = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    png_alloc_size_t size = capacity;
    const int written = png_image_write_to_memory(&png, room.get(), &size, 0, image.pixels.data(),
                                                  static_cast<png_int_32>(row_bytes), nullptr);
    png_image_free(&png);
    if (!written && size <= capacity) {
      return make_error(png.message[0] ? std::string(png.message) : "PNG encoding failed");
    }
    // Written, or too small a buffer; either way `size` is what the file needs. The buffer
    // has room for one byte over the limit, so a file just over it is written in full.
    if (size > max_bytes) {
      out.over_limit = true;
      return out;
    }
    if (written) {
      out.bytes.assign(room.get(), room.get() + size);
      return out;
    }
    capacity = size;
  }
  return make_error("PNG encoding did not settle on a size");
}

}  // namespace kavlon::image
