#pragma once
// The board's seven pictures as GPU textures: background, logo and one QR image per payment
// method. Built whole from the applied configuration at start and at every runtime rebuild;
// a picture that cannot be had is logged and its slot stays empty.

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/gl_texture.h"
#include "app/image_source.h"
#include "config/app_config.h"
#include "config/payment_links.h"

namespace kavlon::app {

struct LoadedTextures {
  std::optional<Texture> background;
  std::optional<Texture> logo;
  // In the fixed method order: Zelle, Cash App, Venmo, PayPal, custom.
  std::array<std::optional<Texture>, 5> payments;

  const std::optional<Texture>& payment(config::PaymentMethod m) const {
    return payments[static_cast<std::size_t>(m)];
  }

  // UI thread with the GL context current. Blocks for downloads and file reads.
  static LoadedTextures load(const config::AppConfig& config, const std::filesystem::path& config_path,
                             const ImageLoadOptions& options = {});
};

// "payment_zelle", "payment_cash_app", ...
std::string_view payment_texture_name(config::PaymentMethod method);

std::optional<Texture> load_texture(std::string_view name, const std::optional<std::string>& source,
                                    TextureFilter filter, const std::filesystem::path& config_path,
                                    const ImageLoadOptions& options = {});

// The picture of one payment method, before upload: an imported image that decodes, else a
// QR code of the payment link (tracked through the gateway when enabled), else the packaged
// image when there is no valid link at all. Logs its failures.
std::optional<image::RgbaImage> load_payment_image(std::string_view name, config::PaymentMethod method,
                                            const config::PaymentAccountConfig& account,
                                            const config::PaymentsConfig& payments,
                                            const std::filesystem::path& config_path,
                                            const ImageLoadOptions& options = {});

}  // namespace kavlon::app
