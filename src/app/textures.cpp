#include "app/textures.h"

#include <cmath>
#include <string>

#include "app/qr_image.h"
#include "base/log.h"
#include "base/white_space.h"
#include "base/worker.h"
#include "ui/image_bounds.h"

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

// A configuration text, blank by the configuration's white-space rule (as validation reads it).
bool is_blank(const std::optional<std::string>& s) { return !s || kavlon::is_blank(*s); }

std::size_t index(ImageSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace

ImageSlot payment_slot(config::PaymentMethod method) {
  return static_cast<ImageSlot>(index(ImageSlot::payment_zelle) + static_cast<std::size_t>(method));
}

std::string_view image_slot_name(ImageSlot slot) {
  static constexpr std::array<std::string_view, kImageSlotCount> names = {
      "background", "logo", "payment_zelle", "payment_cash_app", "payment_venmo", "payment_paypal", "payment_custom"};
  return names[index(slot)];
}

std::string_view payment_texture_name(config::PaymentMethod method) { return image_slot_name(payment_slot(method)); }

std::optional<gui::Texture>& LoadedTextures::slot(ImageSlot s) {
  switch (s) {
    case ImageSlot::background: return background;
    case ImageSlot::logo: return logo;
    default: return payments[index(s) - index(ImageSlot::payment_zelle)];
  }
}

std::array<image::ScaleTarget, kImageSlotCount> compute_image_targets(gui::Vec2 screen, std::uint32_t max_side,
                                                                      const std::array<bool, kImageSlotCount>& loading,
                                                                      std::uint64_t budget) {
  const ui::BoardImageBounds bounds = ui::compute_board_image_bounds(screen);
  const auto pixels = [](gui::Vec2 v) { return std::array<double, 2>{std::max(1.0, std::ceil(double(v.x))), std::max(1.0, std::ceil(double(v.y)))}; };
  std::array<std::array<double, 2>, kImageSlotCount> boxes;
  boxes[index(ImageSlot::background)] = pixels(bounds.background);
  boxes[index(ImageSlot::logo)] = pixels(bounds.logo);
  for (const auto method : config::all_payment_methods) boxes[index(payment_slot(method))] = pixels(bounds.payment);

  double total = 0;
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    if (loading[i]) total += boxes[i][0] * boxes[i][1];
  }
  const double factor = total > double(budget) ? std::sqrt(double(budget) / total) : 1.0;

  std::array<image::ScaleTarget, kImageSlotCount> targets;
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    const auto side = [&](double v) {
      return static_cast<std::uint32_t>(std::clamp(std::floor(v * factor), 1.0, double(std::max<std::uint32_t>(max_side, 1))));
    };
    image::ScaleTarget& t = targets[i];
    t.max_width = side(boxes[i][0]);
    t.max_height = side(boxes[i][1]);
    const auto slot = static_cast<ImageSlot>(i);
    t.keep_aspect = slot != ImageSlot::background;
    t.filter = slot == ImageSlot::background || slot == ImageSlot::logo ? image::ScaleFilter::box
                                                                         : image::ScaleFilter::nearest;
  }
  return targets;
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
    return image::compute_scaled_image(std::move(qr).value(), options.target);
  }
  // A broken import is not papered over with the packaged picture: the owner chose an image.
  if (imported) return std::nullopt;
  return load_image(name, account.qr_image, config_path, options);
}

BoardImages::BoardImages(Options options) : options_(std::move(options)) {}

void BoardImages::start(const config::AppConfig& config, const std::filesystem::path& config_path) {
  std::array<bool, kImageSlotCount> wanted{};
  wanted[index(ImageSlot::background)] = !is_blank(config.branding.background_image);
  wanted[index(ImageSlot::logo)] = !is_blank(config.branding.logo_image);
  for (const auto method : config::all_payment_methods) {
    wanted[index(payment_slot(method))] =
        config.payments.enabled && config::payment_account(config.payments, method).enabled;
  }
  const auto targets = compute_image_targets(options_.screen, options_.load.limits.max_side, wanted);

  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    const auto slot = static_cast<ImageSlot>(i);
    // Dropping the receiver closes the older load's channel: its result can no longer arrive.
    pending_[i].reset();
    if (!wanted[i] || !options_.upload) {
      textures_.slot(slot).reset();
      continue;
    }
    ImageLoadOptions load = options_.load;
    load.target = targets[i];
    std::string name(image_slot_name(slot));
    std::string job = "loading image " + name;
    if (slot == ImageSlot::background || slot == ImageSlot::logo) {
      const auto& source = slot == ImageSlot::background ? config.branding.background_image : config.branding.logo_image;
      pending_[i] = start_job(std::move(job), [name, source, config_path, load] {
        return load_image(name, source, config_path, load);
      });
    } else {
      const auto method = config::all_payment_methods[i - index(ImageSlot::payment_zelle)];
      pending_[i] = start_job(std::move(job), [name, method, account = config::payment_account(config.payments, method),
                                              payments = config.payments, config_path, load] {
        return load_payment_image(name, method, account, payments, config_path, load);
      });
    }
  }
}

bool BoardImages::poll() {
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    if (!pending_[i]) continue;
    auto message = pending_[i]->try_recv();
    if (!message && message.error() == RecvError::Empty) continue;
    pending_[i].reset();
    // A job that threw was logged by the worker; one that vanished has nothing to give.
    std::optional<image::RgbaImage> picture;
    if (message && message->ok()) picture = std::move(message->value());
    finish(static_cast<ImageSlot>(i), std::move(picture));
    return true;
  }
  return false;
}

void BoardImages::finish(ImageSlot slot, std::optional<image::RgbaImage> picture) {
  auto& texture = textures_.slot(slot);
  texture.reset();
  if (!picture) return;
  const auto filter = slot == ImageSlot::background || slot == ImageSlot::logo ? gui::TextureFilter::linear
                                                                               : gui::TextureFilter::nearest;
  texture = options_.upload(*picture, filter);
  if (!texture) log::warn(kModule, "failed uploading image " + std::string(image_slot_name(slot)) + " to the GPU");
}

std::size_t BoardImages::loading() const {
  std::size_t n = 0;
  for (const auto& p : pending_) n += p.has_value();
  return n;
}

}  // namespace kavlon::app
