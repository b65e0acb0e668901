#pragma once
// The board's seven pictures as GPU textures: background, logo and one QR image per payment
// method. Each is read, downloaded and decoded on a worker of its own, shrunk as it is decoded
// to the largest size the board can draw it at on this screen, and uploaded between frames;
// the board draws without a picture until it arrives. A picture that cannot be had is logged
// and its slot stays empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/image_source.h"
#include "base/channel.h"
#include "base/result.h"
#include "config/app_config.h"
#include "config/payment_links.h"
#include "gui/geometry.h"
#include "gui/texture.h"
#include "image/image_scale.h"

namespace kavlon::app {

// The slots in their fixed order; the payment slots follow the payment methods' order.
enum class ImageSlot : std::uint8_t { background, logo, payment_zelle, payment_cash_app, payment_venmo, payment_paypal, payment_custom };
inline constexpr std::size_t kImageSlotCount = 7;

ImageSlot payment_slot(config::PaymentMethod method);

// "background", "logo", "payment_zelle", ...: the name in log lines.
std::string_view image_slot_name(ImageSlot slot);
// "payment_zelle", "payment_cash_app", ...
std::string_view payment_texture_name(config::PaymentMethod method);

struct LoadedTextures {
  std::optional<gui::Texture> background;
  std::optional<gui::Texture> logo;
  // Indexed by config::PaymentMethod.
  std::array<std::optional<gui::Texture>, config::all_payment_methods.size()> payments;

  const std::optional<gui::Texture>& payment(config::PaymentMethod m) const {
    return payments[static_cast<std::size_t>(m)];
  }
  std::optional<gui::Texture>& slot(ImageSlot s);
};

// All slots together never hold more pixels than this (64 MiB of RGBA): a screen of 4K or
// less fits every picture at its largest drawn size within it.
inline constexpr std::uint64_t kImagePixelBudget = 16ull * 1024 * 1024;

// The size each slot's picture is decoded at, at most: the background the board's size on
// `screen` (stretched, each side on its own), the logo the ticker band's height, a payment
// picture the donations card's picture area (nearest-neighbour, so QR modules stay black and
// white); each side within `max_side`. When the slots marked in `loading` would together
// exceed `budget` pixels, every target shrinks by one factor until they fit. `screen` is in
// pixels, taken as the board's points (the window system scales neither).
std::array<image::ScaleTarget, kImageSlotCount> compute_image_targets(gui::Vec2 screen, std::uint32_t max_side,
                                                                      const std::array<bool, kImageSlotCount>& loading,
                                                                      std::uint64_t budget = kImagePixelBudget);

// The picture of one payment method, before upload: an imported image that decodes, else a
// QR code of the payment link (tracked through the gateway when enabled), else the packaged
// image when there is no valid link at all. Logs its failures. Blocks (meant for workers).
std::optional<image::RgbaImage> load_payment_image(std::string_view name, config::PaymentMethod method,
                                                   const config::PaymentAccountConfig& account,
                                                   const config::PaymentsConfig& payments,
                                                   const std::filesystem::path& config_path,
                                                   const ImageLoadOptions& options = {});

// Turns a decoded picture into a texture; none when the GPU refuses it.
using TextureUploader = std::function<std::optional<gui::Texture>(const image::RgbaImage&, gui::TextureFilter)>;

// The seven slots and the loads that fill them. UI thread only; nothing here waits.
//
// start() begins a load for every slot that has a source and empties the others at once; a
// slot being loaded keeps the texture it has until the new picture arrives (or its failure
// empties it). Each start replaces every slot's pending load: the older one's result is then
// dropped unseen, so a slow older load never overwrites a newer one.
class BoardImages {
 public:
  struct Options {
    ImageLoadOptions load;         // limits and downloader; the target is set per slot
    gui::Vec2 screen{1920, 1080};  // pixels
    // Empty: no GPU, so nothing is loaded and every slot stays empty.
    TextureUploader upload;
  };

  BoardImages() = default;
  explicit BoardImages(Options options);

  void start(const config::AppConfig& config, const std::filesystem::path& config_path);
  // Takes at most one finished picture and puts it in its slot (one upload per call keeps each
  // frame's share small). True when a slot changed. Never waits.
  bool poll();

  const LoadedTextures& textures() const { return textures_; }
  // Slots whose load has not finished.
  std::size_t loading() const;

 private:
  // A worker's one message: the picture, or none after its failure was logged.
  using Picture = Result<std::optional<image::RgbaImage>>;

  void finish(ImageSlot slot, std::optional<image::RgbaImage> picture);

  Options options_;
  LoadedTextures textures_;
  std::array<std::optional<Receiver<Picture>>, kImageSlotCount> pending_;
};

}  // namespace kavlon::app
