#include "app/qr_image.h"

#include <qrcodegen/qrcodegen.hpp>

#include <string>

namespace kavlon::app {

Result<image::RgbaImage> compute_qr_image(std::string_view text) {
  using qrcodegen::QrCode;
  using qrcodegen::QrSegment;
  try {
    const std::string owned(text);
    // encodeText would raise the error-correction level when room is left over; the level
    // stays M so that every board draws the same symbol for the same link.
    const QrCode qr = QrCode::encodeSegments(QrSegment::makeSegments(owned.c_str()), QrCode::Ecc::MEDIUM,
                                             QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1, false);
    const int modules = qr.getSize();
    const int side = (modules + 2 * kQrQuietModules) * kQrModulePixels;
    image::RgbaImage image;
    image.width = static_cast<std::uint32_t>(side);
    image.height = static_cast<std::uint32_t>(side);
    image.pixels.assign(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < modules; ++y) {
      for (int x = 0; x < modules; ++x) {
        if (!qr.getModule(x, y)) continue;
        for (int py = 0; py < kQrModulePixels; ++py) {
          const int row = (y + kQrQuietModules) * kQrModulePixels + py;
          std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(row) * side +
                                           (x + kQrQuietModules) * kQrModulePixels) * 4];
          for (int px = 0; px < kQrModulePixels; ++px, p += 4) {
            p[0] = p[1] = p[2] = 0;  // alpha stays 255
          }
        }
      }
    }
    return image;
  } catch (const std::exception& e) {
    return make_error(e.what());
  }
}

}  // namespace kavlon::app
