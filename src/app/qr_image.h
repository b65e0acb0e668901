#pragma once
// QR images for the donation card: level M, smallest version, 8-pixel modules, a 4-module
// white quiet zone, black on white, fully opaque.

#include <string_view>

#include "image/rgba_image.h"
#include "base/result.h"

namespace kavlon::app {

inline constexpr int kQrModulePixels = 8;
inline constexpr int kQrQuietModules = 4;

// Fails with the encoder's text when the text does not fit any version at level M.
Result<image::RgbaImage> compute_qr_image(std::string_view text);

}  // namespace kavlon::app
