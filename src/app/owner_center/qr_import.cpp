#include "app/owner_center/qr_import.h"

#include <cstdint>
#include <span>

#include "app/owner_center/config_ui.h"
#include "base/base64.h"
#include "base/file_bytes.h"
#include "image/image_decode.h"

namespace kavlon::owner {

void begin_qr_import(ConfigUi& state, config::PaymentMethod method, std::string_view label) {
  state.qr_import_target = method;
  state.qr_import_status = "Waiting for " + std::string(label) + " QR image...";
  state.qr_import_status_method = method;
  state.qr_imported.reset();
  // A running import of an earlier pick is stopped unheard.
  state.qr_import_rx.reset();
  state.qr_import_pick_rx = Job<PickedFile>(state.file_picker.open({"QR image", {"png", "jpg", "jpeg"}}, {}));
}

QrImportMessage embedded_image_data_uri(std::string_view bytes) {
  if (bytes.size() > config::max_imported_qr_image_bytes) return make_error("QR image exceeds the 8 MB limit.");
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::string_view mime;
  switch (image::compute_image_format(data)) {
    case image::ImageFormat::Png: mime = "image/png"; break;
    case image::ImageFormat::Jpeg: mime = "image/jpeg"; break;
    // Whatever else it is (a TIFF, an icon, a HEIC photo, text), the owner needs to hear
    // which kinds are taken.
    case image::ImageFormat::Gif:
    case image::ImageFormat::Webp:
    case image::ImageFormat::Bmp:
    case image::ImageFormat::Unknown: return make_error("QR image must be a PNG or JPEG.");
  }
  // Decoded only to know it is a whole picture, so at the smallest size: the declared size and
  // the decode's memory are checked from the header first, and no full-size buffer is made.
  if (auto decoded = image::color_image_from_bytes(data, {}, {.max_width = 1, .max_height = 1}); !decoded) {
    return make_error("Unable to decode QR image: " + decoded.error());
  }
  return "data:" + std::string(mime) + ";base64," + base64_encode(bytes);
}

QrImportMessage load_qr_image_data_uri(const std::filesystem::path& path) {
  FileReadError error;
  const auto bytes = load_file_bytes(path, error, config::max_imported_qr_image_bytes);
  if (!bytes) {
    if (error.too_large) return make_error("QR image exceeds the 8 MB limit.");
    return make_error("Unable to read " + path.string() + ": " + error.message);
  }
  return embedded_image_data_uri(*bytes);
}

Job<QrImportMessage> start_qr_import_worker(JobOwner& jobs, std::filesystem::path path) {
  return jobs.start("qr image import", [path = std::move(path)] { return load_qr_image_data_uri(path); });
}

}  // namespace kavlon::owner
