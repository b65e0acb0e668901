#pragma once
// A decoded picture ready for upload: 8-bit RGBA, unpremultiplied, rows top to bottom with
// no padding (pixels.size() == width * height * 4).

#include <cstdint>
#include <vector>

namespace kavlon::image {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace kavlon::image
