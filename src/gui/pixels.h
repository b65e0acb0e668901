#pragma once
// An RGBA image read back from the GPU, and writing one as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace kavlon::gui {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  struct Rgba {
    std::uint8_t r, g, b, a;
  };
  Rgba at(int x, int y) const;
  bool operator==(const Pixels&) const = default;
};

// Writes RGBA pixels as a PNG file.
Result<void> save_png(const std::string& path, const Pixels& pixels);

}  // namespace kavlon::gui
