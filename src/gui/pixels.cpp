/*
 * Looks up single pixels of an image and saves images as PNG files, with the path named in each
 * error.
 */
#include "gui/pixels.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "image/png_encode.h"

namespace kavlon::gui {

Pixels::Rgba Pixels::at(int x, int y) const {
  // Rows are packed, four bytes a pixel: at width 10, (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
  // The caller keeps x and y inside the image.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Result<void> save_png(const std::string& path, const Pixels& pixels) {
  if (pixels.width < 0 || pixels.height < 0) return make_error("writing " + path + " failed: negative size");
  auto png = image::encode_png({static_cast<std::uint32_t>(pixels.width), static_cast<std::uint32_t>(pixels.height),
                                pixels.rgba});
  if (!png) return make_error("writing " + path + " failed: " + png.error());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return make_error("writing " + path + " failed: " + std::strerror(errno));
  const bool written = std::fwrite(png->bytes.data(), 1, png->bytes.size(), file) == png->bytes.size();
  // fclose() may overwrite errno, so a failed write's reason is kept first.
  const int saved_errno = errno;
  if (std::fclose(file) != 0 || !written) {
    return make_error("writing " + path + " failed: " + std::strerror(written ? errno : saved_errno));
  }
  return ok_result();
}

}  // namespace kavlon::gui
