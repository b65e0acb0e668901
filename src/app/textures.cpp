#include "app/textures.h"

#include "app/qr_image.h"
#include "base/log.h"

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

bool is_blank(const std::optional<std::string>& s) {
  return !s || s->find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::optional<Texture> upload(std::optional<image::RgbaImage> image, TextureFilter filter, std::string_view name) {
  if (!image) return std::nullopt;
  auto texture = Texture::upload(*image, filter);
  if (!texture) log::warn(kModule, "failed uploading image " + std::string(name) + " to the GPU");
  return texture;
}

}  // namespace

std::string_view payment_texture_name(config::PaymentMethod method) {
  static constexpr std::array<std::string_view, 5> names = {"payment_zelle", "payment_cash_app", "payment_venmo",
                                                            "payment_paypal", "payment_custom"};
  return names[static_cast<std::size_t>(method)];
}

std::optional<Texture> load_texture(std::string_view name, const std::optional<std::string>& source,
                                    TextureFilter filter, const std::filesystem::path& config_path,
                                    const ImageLoadOptions& options) {
  return upload(load_image(name, source, config_path, options), filter, name);
}

std::optional<image::RgbaImage> load_payment_image(std::string_view name, config::PaymentMethod method,
                                            const config::PaymentAccountConfig& account,
                                            const config::PaymentsConfig& payments,
                                            const std::filesystem::path& config_path,
                                            const ImageLoadOptions& options) {
  const bool imported = !is_blank(account.qr_image_data);
  if (imported) {
    if (auto image = load_image(name, account.qr_image_data, config_path, options)) return image;
  }
  auto payload = config::payment_display_payload(method, account, payments);
  if (!payload) {
    log::warn(kModule, "failed normalizing " + std::string(name) + " payment link: " + payload.error());
  } else if (payload->has_value()) {
    auto qr = compute_qr_image(**payload);
    if (!qr) {
      log::warn(kModule, "failed generating " + std::string(name) + " QR code: " + qr.error());
      return std::nullopt;
    }
    return std::move(qr).value();
  }
  // A broken import is not papered over with the packaged picture: the owner chose an image.
  if (imported) return std::nullopt;
  return load_image(name, account.qr_image, config_path, options);
}

LoadedTextures LoadedTextures::load(const config::AppConfig& config, const std::filesystem::path& config_path,
                                    const ImageLoadOptions& options) {
  LoadedTextures t;
  t.background = load_texture("background", config.branding.background_image, TextureFilter::Linear, config_path,
                              options);
  t.logo = load_texture("logo", config.branding.logo_image, TextureFilter::Linear, config_path, options);
  if (!config.payments.enabled) return t;
  for (const auto method : config::all_payment_methods) {
    const auto& account = config::payment_account(config.payments, method);
    if (!account.enabled) continue;
    const auto name = payment_texture_name(method);
    t.payments[static_cast<std::size_t>(method)] =
        upload(load_payment_image(name, method, account, config.payments, config_path, options),
               TextureFilter::Nearest, name);
  }
  return t;
}

}  // namespace kavlon::app
