#pragma once
// The board's seven pictures as GPU textures: background, logo and one QR image per payment
// method. Each is read or downloaded on a worker of its own, decoded on another (shrunk as it
// is decoded to the largest size the board can draw it at on this screen) and uploaded between
// frames; the board draws without a picture until it arrives. A picture that cannot be had is
// logged and its slot stays empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/image_source.h"
#include "base/jobs.h"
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
// image when there is no valid link at all. Logs its failures under the method's slot name
// ("payment_venmo"). Blocks (meant for workers; BoardImages runs the same steps on its jobs).
std::optional<image::RgbaImage> load_payment_image(config::PaymentMethod method,
                                                   const config::PaymentAccountConfig& account,
                                                   const config::PaymentsConfig& payments,
                                                   const std::filesystem::path& config_path,
                                                   const ImageLoadOptions& options = {});

// Turns a decoded picture into a texture; none when the GPU refuses it.
using TextureUploader = std::function<std::optional<gui::Texture>(const image::RgbaImage&, gui::TextureFilter)>;

namespace detail {

// What BoardImages' jobs carry (textures.cpp). What one slot's picture is made from:
struct SlotRequest {
  ImageSlot slot = ImageSlot::background;
  std::optional<std::string> source;     // background and logo
  config::PaymentAccountConfig account;  // payment slots
  config::PaymentsConfig gateway;        // payment slots: the gateway settings (accounts left blank)
  std::filesystem::path config_path;
  image::ScaleTarget target;
  bool operator==(const SlotRequest&) const = default;
};
// A fetch job's one message: encoded bytes to decode, or a picture made without decoding (a
// payment link's QR code), or neither (the failure is logged).
struct Fetched {
  std::optional<std::string> bytes;
  std::uint64_t work_bytes = 0;  // the decode's memory (0: the decode refuses it at once)
  // The bytes are an imported picture: should they not decode, the payment link's QR code.
  bool link_fallback = false;
  std::optional<image::RgbaImage> picture;
};

}  // namespace detail

// The seven slots and the loads that fill them. UI thread only; nothing here waits, except
// the destructor (below).
//
// start() begins a load for every slot whose source (or drawn size) changed, and empties the
// slots without a source at once; a slot showing the picture of the same source keeps it
// without reading anything, unless every picture is to be read again (`reread`: "Refresh data
// sources"). A slot whose picture could not be had is tried again. A slot being loaded keeps
// the texture it has until the new picture arrives (or its failure empties it). A slot whose
// load is still under way for the same source keeps that load; any other load is replaced: its
// download ends at once and its result, should it come, is dropped unseen, so a slow older load
// never overwrites a newer one.
//
// Fetching (file, download, embedded picture) runs side by side, one job per slot. Decoding
// runs side by side only while the decodes' memory, known from each picture's header, stays
// within Options::decode_budget_bytes together; a larger decode runs alone. Seven huge
// pictures are therefore decoded one after another instead of all at once.
//
// Every job belongs to this object: destroying it stops the fetches and waits for them and for
// a decode under way (bounded by the decode limits, about a second for the largest picture).
class BoardImages {
 public:
  struct Options {
    ImageLoadOptions load;         // limits and downloader; the target is set per slot
    gui::Vec2 screen{1920, 1080};  // pixels
    // Empty: no GPU, so nothing is loaded and every slot stays empty.
    TextureUploader upload;
    // The most memory decodes running side by side may hold together.
    std::uint64_t decode_budget_bytes = image::kMaxDecodeWorkBytes;
  };

  BoardImages() = default;
  explicit BoardImages(Options options);
  BoardImages(const BoardImages&) = delete;
  BoardImages& operator=(const BoardImages&) = delete;

  void start(const config::AppConfig& config, const std::filesystem::path& config_path, bool reread = false);
  // Takes at most one finished picture and puts it in its slot (one upload per call keeps each
  // frame's share small), and starts the decodes whose turn has come. True when a slot
  // changed. Never waits.
  bool poll();

  const LoadedTextures& textures() const { return textures_; }
  // Slots whose load has not finished.
  std::size_t loading() const;
  // Decodes running, replaced ones included until they end (their memory is held until then).
  std::size_t decoding() const { return decodes_.size(); }
  // Jobs whose work has not ended: fetches and decodes, wanted or replaced.
  std::size_t running_jobs() const { return jobs_.running(); }

 private:
  using Picture = std::optional<image::RgbaImage>;

  struct Slot {
    // While a load is under way, what it is for; none otherwise.
    std::shared_ptr<const detail::SlotRequest> request;
    // What the texture in the slot was made from; none while it is empty.
    std::shared_ptr<const detail::SlotRequest> shown;
    Job<Result<detail::Fetched>> fetch;
    std::optional<detail::Fetched> waiting;  // fetched, waiting for its turn to decode
    std::optional<Picture> ready;            // the load's outcome, waiting for its upload
  };
  struct Decode {
    std::size_t slot;
    std::uint64_t work_bytes;
    bool wanted;  // false once the slot's load was replaced
    Job<Result<Picture>> job;
  };

  void cancel(std::size_t slot);
  void take_fetch(std::size_t slot);
  void take_decodes();
  void start_decodes();
  void finish(ImageSlot slot, Picture picture);

  Options options_;
  LoadedTextures textures_;
  std::array<Slot, kImageSlotCount> slots_;
  std::vector<Decode> decodes_;
  JobOwner jobs_;  // last: destroyed first, stopping and joining every job
};

}  // namespace kavlon::app
