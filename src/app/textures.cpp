/*
 * Loads the board's background, logo and payment pictures on jobs and hands them to the GPU
 * through an upload callback. BoardImages::start compares each slot's new request with the one
 * under way or on show, and launches a fetch job where they differ or a reread is asked for.
 * Repeated calls to poll then collect the fetches, start decode jobs within a memory budget and
 * finish at most one slot per call. Slots share that budget and the pixel budget that sizes their
 * targets; the rest of their state is separate.
 */
#include "app/textures.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "app/qr_image.h"
#include "base/log.h"
#include "base/white_space.h"
#include "ui/image_bounds.h"

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

// A configuration text, blank by the configuration's white-space rule (as validation reads it).
template <class Text>
bool is_blank(const std::optional<Text>& s) { return !s || kavlon::is_blank(*s); }

// An optional configuration text as the loader reads it: absent is blank.
template <class Text>
std::string_view text_of(const std::optional<Text>& s) { return s ? std::string_view(*s) : std::string_view(); }

std::size_t index(ImageSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace

ImageSlot payment_slot(config::PaymentMethod method) {
  // Adds the method's number to payment_zelle, so the payment slots must stay together from there
  // on, in the order of the methods.
  return static_cast<ImageSlot>(index(ImageSlot::payment_zelle) + static_cast<std::size_t>(method));
}

std::string_view image_slot_name(ImageSlot slot) {
  // Indexed by slot, so the order must follow ImageSlot; the names appear in log lines and job
  // titles.
  static constexpr std::array<std::string_view, kImageSlotCount> names = {
      "background", "logo", "payment_zelle", "payment_cash_app", "payment_venmo", "payment_paypal", "payment_custom"};
  return names[index(slot)];
}

std::optional<gui::Texture>& LoadedTextures::slot(ImageSlot s) {
  switch (s) {
    case ImageSlot::background: return background;
    case ImageSlot::logo: return logo;
    // Any slot but the first two is taken for a payment, placed by its distance from
    // payment_zelle.
    default: return payments[index(s) - index(ImageSlot::payment_zelle)];
  }
}

// Sizes each slot from its box on the screen, then shrinks them all by one common factor when the
// slots being loaded would together pass `budget` pixels. Slots that are not loading add nothing
// to the sum but still get a usable target.
std::array<image::ScaleTarget, kImageSlotCount> compute_image_targets(gui::Vec2 screen, std::uint32_t max_side,
                                                                      const std::array<bool, kImageSlotCount>& loading,
                                                                      std::uint64_t budget) {
  const ui::BoardImageBounds bounds = ui::compute_board_image_bounds(screen);
  // Rounding up keeps a fractional box from being undersized, and the floor of 1 keeps a side from
  // being zero.
  const auto pixels = [](gui::Vec2 v) { return std::array<double, 2>{std::max(1.0, std::ceil(double(v.x))), std::max(1.0, std::ceil(double(v.y)))}; };
  std::array<std::array<double, 2>, kImageSlotCount> boxes;
  boxes[index(ImageSlot::background)] = pixels(bounds.background);
  boxes[index(ImageSlot::logo)] = pixels(bounds.logo);
  for (const auto method : config::all_payment_methods) boxes[index(payment_slot(method))] = pixels(bounds.payment);

  double total = 0;
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    if (loading[i]) total += boxes[i][0] * boxes[i][1];
  }
  // The factor is applied to both sides, hence the square root: 8 million pixels against a budget
  // of 2 million give sqrt(1/4) = 0.5, and a 1920 x 1080 box becomes 960 x 540, a quarter of its
  // area.
  const double factor = total > double(budget) ? std::sqrt(double(budget) / total) : 1.0;

  std::array<image::ScaleTarget, kImageSlotCount> targets;
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    const auto side = [&](double v) {
      // Raising max_side to at least 1 matters because std::clamp is undefined when its upper
      // bound lies below its lower one.
      return static_cast<std::uint32_t>(std::clamp(std::floor(v * factor), 1.0, double(std::max<std::uint32_t>(max_side, 1))));
    };
    image::ScaleTarget& t = targets[i];
    t.max_width = side(boxes[i][0]);
    t.max_height = side(boxes[i][1]);
    const auto slot = static_cast<ImageSlot>(i);
    t.keep_aspect = slot != ImageSlot::background;
    // Nearest keeps the squares of a QR code hard-edged, where a box filter would blend their
    // borders into grey.
    t.filter = slot == ImageSlot::background || slot == ImageSlot::logo ? image::ScaleFilter::box
                                                                         : image::ScaleFilter::nearest;
  }
  return targets;
}

namespace {

using detail::Fetched;
using detail::SlotRequest;

bool is_payment(ImageSlot slot) { return index(slot) >= index(ImageSlot::payment_zelle); }

config::PaymentMethod payment_method_of(ImageSlot slot) {
  // Undoes payment_slot, provided all_payment_methods lists the methods in the order of their enum
  // values.
  return config::all_payment_methods[index(slot) - index(ImageSlot::payment_zelle)];
}

// The settings a payment link is built with (what payment_display_payload reads besides the
// account), without the five accounts, whose imported pictures (megabytes each) no slot but
// their own needs.
config::PaymentsConfig gateway_settings(const config::PaymentsConfig& payments) {
  config::PaymentsConfig gateway;
  gateway.gateway_enabled = payments.gateway_enabled;
  gateway.gateway_base_url = payments.gateway_base_url;
  gateway.board_id = payments.board_id;
  gateway.campaign_id = payments.campaign_id;
  for (const auto method : config::all_payment_methods) config::payment_account(gateway, method) = {};
  return gateway;
}

ImageLoadOptions with_target(ImageLoadOptions load, const image::ScaleTarget& target) {
  load.target = target;
  return load;
}

// The QR code of the account's payment link (through the gateway when enabled). `no_link`:
// there is no valid link at all, so the packaged picture may stand in.
struct LinkPicture {
  std::optional<image::RgbaImage> picture;
  bool no_link = false;
};

// A refused or absent payload sets no_link. A payload whose QR code cannot be made returns no
// picture but leaves no_link false, which keeps the packaged picture out. Success returns the code
// already scaled to the target.
LinkPicture compute_link_picture(const SlotRequest& r) {
  const std::string name(image_slot_name(r.slot));
  auto payload = config::payment_display_payload(payment_method_of(r.slot), r.account, r.gateway);
  if (!payload) {
    log::warn(kModule, "failed normalizing " + name + " payment link: " + payload.error());
    return {std::nullopt, true};
  }
  if (!payload->has_value()) return {std::nullopt, true};
  auto qr = compute_qr_image(**payload);
  if (!qr) {
    log::warn(kModule, "failed generating " + name + " QR code: " + qr.error());
    return {};
  }
  return {image::compute_scaled_image(std::move(qr).value(), r.target)};
}

Fetched bytes_to_decode(std::optional<std::string> bytes, const ImageLoadOptions& load, bool link_fallback) {
  Fetched f;
  // Neither bytes nor a picture: the slot ends without a decode.
  if (!bytes) return f;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  // A refusal here is the decode's own, given at once when its turn comes.
  const auto work = image::compute_decode_work_bytes(data, load.limits, load.target);
  f.work_bytes = work ? *work : 0;
  // Moved only after the estimate, because `data` points into this string and moving a short
  // string can relocate its characters.
  f.bytes = std::move(bytes);
  f.link_fallback = link_fallback;
  return f;
}

// The first step of a slot's picture, on its fetch job. A payment slot follows the precedence:
// an imported picture (if it decodes), else the payment link's QR code, else, when there is no
// valid link at all, the packaged picture.
Fetched fetch_picture(const SlotRequest& r, const ImageLoadOptions& load, std::stop_token stop) {
  const std::string name(image_slot_name(r.slot));
  if (!is_payment(r.slot)) return bytes_to_decode(load_image_bytes(name, text_of(r.source), r.config_path, load, stop), load, false);
  const bool imported = !is_blank(r.account.qr_image_data);
  if (imported) {
    // An import that yields no bytes goes on to the link at once; one that yields bytes is
    // flagged, so that decode_fetched can still turn to the link if they do not decode.
    if (auto bytes = load_image_bytes(name, text_of(r.account.qr_image_data), r.config_path, load, stop)) {
      return bytes_to_decode(std::move(bytes), load, true);
    }
  }
  LinkPicture link = compute_link_picture(r);
  // A broken import is not papered over with the packaged picture: the owner chose an image.
  if (!link.no_link || imported) {
    Fetched made;
    made.picture = std::move(link.picture);
    return made;
  }
  return bytes_to_decode(load_image_bytes(name, r.account.qr_image, r.config_path, load, stop), load, false);
}

// The second step, on a decode job.
std::optional<image::RgbaImage> decode_fetched(const SlotRequest& r, Fetched f, const ImageLoadOptions& load) {
  // Without bytes the fetch step has already settled the result, be it a picture or none.
  if (!f.bytes) return std::move(f.picture);
  auto picture = decode_image(image_slot_name(r.slot), *f.bytes, load);
  if (!picture && f.link_fallback) return compute_link_picture(r).picture;
  return picture;
}

}  // namespace

std::optional<image::RgbaImage> load_payment_image(config::PaymentMethod method,
                                                   const config::PaymentAccountConfig& account,
                                                   const config::PaymentsConfig& payments,
                                                   const std::filesystem::path& config_path,
                                                   const ImageLoadOptions& options) {
  // Runs both steps in turn on the calling thread, outside any decode budget. The empty stop token
  // can never be triggered, so the load is not cut short.
  SlotRequest r{payment_slot(method), std::nullopt, account, gateway_settings(payments), config_path, options.target};
  return decode_fetched(r, fetch_picture(r, options, {}), options);
}

BoardImages::BoardImages(Options options) : options_(std::move(options)) {}

// Touches only what changed. A wanted slot keeps its old texture on show until finish replaces it;
// only unwanted slots are cleared here.
void BoardImages::start(const config::AppConfig& config, const std::filesystem::path& config_path, bool reread) {
  std::array<bool, kImageSlotCount> wanted{};
  wanted[index(ImageSlot::background)] = !is_blank(config.branding.background_image);
  wanted[index(ImageSlot::logo)] = !is_blank(config.branding.logo_image);
  for (const auto method : config::all_payment_methods) {
    wanted[index(payment_slot(method))] =
        config.payments.enabled && config::payment_account(config.payments, method).enabled;
  }
  // Once the pixel budget is exceeded, enabling one more picture shrinks the targets of the others
  // too, and their requests carry those targets. Below the budget the factor stays 1 and the
  // others are unaffected.
  const auto targets = compute_image_targets(options_.screen, options_.load.limits.max_side, wanted);
  const config::PaymentsConfig gateway = gateway_settings(config.payments);

  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    const auto slot = static_cast<ImageSlot>(i);
    // Without an upload callback nothing could be shown, so every slot is then treated as
    // unwanted.
    if (!wanted[i] || !options_.upload) {
      cancel(i);
      textures_.slot(slot).reset();
      slots_[i].shown.reset();
      continue;
    }
    // Shared with the jobs, which may outlast the slot's interest in it; it is filled before the
    // fetch starts and not altered afterwards.
    auto request = std::make_shared<SlotRequest>();
    request->slot = slot;
    request->config_path = config_path;
    request->target = targets[i];
    if (slot == ImageSlot::background) {
      request->source = config.branding.background_image;
    } else if (slot == ImageSlot::logo) {
      request->source = config.branding.logo_image;
    } else {
      request->account = config::payment_account(config.payments, payment_method_of(slot));
      request->gateway = gateway;
    }
    // The same picture still on its way: replacing it would only start the wait again.
    if (slots_[i].request && *slots_[i].request == *request) continue;
    // The same picture on show: a change elsewhere in the configuration reads nothing again.
    if (!reread && !slots_[i].request && slots_[i].shown && *slots_[i].shown == *request) continue;
    // Cancelling first keeps a leftover result of the old request from landing in the slot under
    // the new one.
    cancel(i);
    slots_[i].request = request;
    slots_[i].fetch = jobs_.start("loading image " + std::string(image_slot_name(slot)),
                                  [request, load = with_target(options_.load, request->target)](std::stop_token stop) {
                                    return fetch_picture(*request, load, stop);
                                  });
  }
}

void BoardImages::cancel(std::size_t slot) {
  Slot& s = slots_[slot];
  // A download ends at once; a decode cannot be cut short, so it stays counted until it ends.
  s.fetch.reset();
  s.waiting.reset();
  s.ready.reset();
  s.request.reset();
  for (Decode& d : decodes_) {
    // A slot restarted several times can own several old decodes, so the loop does not stop at the
    // first. take_decodes throws their results away.
    if (d.slot == slot) d.wanted = false;
  }
}

void BoardImages::take_fetch(std::size_t slot) {
  Slot& s = slots_[slot];
  auto message = s.fetch.try_recv();
  // Empty means the job is still running, to be asked again at the next poll.
  if (!message && message.error() == RecvError::Empty) return;
  s.fetch.reset();
  // A job that threw was logged by the worker; one that vanished has nothing to give.
  if (!message || !message->ok()) {
    // `ready` is an optional around an optional: set but empty says "finished without a picture",
    // unset says "not finished". Were the failure not stored, the slot would count as loading for
    // ever.
    s.ready = Picture();
  } else if (message->value().bytes) {
    s.waiting = std::move(message->value());
  } else {
    s.ready = std::move(message->value().picture);
  }
}

void BoardImages::take_decodes() {
  for (auto it = decodes_.begin(); it != decodes_.end();) {
    auto message = it->job.try_recv();
    if (!message && message.error() == RecvError::Empty) {
      ++it;
      continue;
    }
    if (it->wanted) {
      // Set before the result is looked at, so that a failed decode also reaches finish, with no
      // picture.
      Picture& ready = slots_[it->slot].ready.emplace();
      if (message && message->ok()) ready = std::move(message->value());
    }
    // Erased whether wanted or not, which is what gives its work_bytes back to the budget.
    it = decodes_.erase(it);
  }
}

void BoardImages::start_decodes() {
  std::uint64_t held = 0;
  for (const Decode& d : decodes_) held += d.work_bytes;
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    Slot& s = slots_[i];
    if (!s.waiting) continue;
    const std::uint64_t work = s.waiting->work_bytes;
    // With nothing running, a picture may start even if it exceeds the budget alone, or it would
    // wait for ever. Otherwise, with a budget of 100 and 60 held, work of 50 waits (110) while a
    // later slot's 30 goes ahead (90).
    if (!decodes_.empty() && held + work > options_.decode_budget_bytes) continue;
    held += work;
    Fetched fetched = std::move(*s.waiting);
    s.waiting.reset();
    decodes_.push_back(Decode{i, work, true, {}});
    // The job's own pointer keeps the request alive if the slot is cancelled meanwhile, and
    // `mutable` lets the bytes be moved into the decode instead of copied.
    decodes_.back().job = jobs_.start(
        "decoding image " + std::string(image_slot_name(s.request->slot)),
        [request = s.request, fetched = std::move(fetched), load = with_target(options_.load, s.request->target)]() mutable {
          return decode_fetched(*request, std::move(fetched), load);
        });
  }
}

// Finished decodes are taken first to free their budget, then fetches join the queue, so
// start_decodes sees both. At most one slot is finished per call, the lowest first, which limits a
// call to one upload; the others stay ready for the next. True means a slot ended, with or without
// a picture.
bool BoardImages::poll() {
  jobs_.reap();
  take_decodes();
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    if (slots_[i].fetch.active()) take_fetch(i);
  }
  start_decodes();
  for (std::size_t i = 0; i < kImageSlotCount; ++i) {
    if (!slots_[i].ready) continue;
    Picture picture = std::move(*slots_[i].ready);
    finish(static_cast<ImageSlot>(i), std::move(picture));
    return true;
  }
  return false;
}

void BoardImages::finish(ImageSlot slot, Picture picture) {
  Slot& s = slots_[index(slot)];
  // Remembered only when there is a picture: after a failure, here or in the upload below, start
  // finds nothing to match and tries the slot again.
  s.shown = picture ? std::move(s.request) : nullptr;
  s.request.reset();
  s.ready.reset();
  auto& texture = textures_.slot(slot);
  // The old texture goes even when the new picture failed, and before the upload, so the slot does
  // not hold both at once.
  texture.reset();
  if (!picture) return;
  const auto filter = slot == ImageSlot::background || slot == ImageSlot::logo ? gui::TextureFilter::linear
                                                                               : gui::TextureFilter::nearest;
  texture = options_.upload(*picture, filter);
  if (!texture) {
    s.shown.reset();
    log::warn(kModule, "failed uploading image " + std::string(image_slot_name(slot)) + " to the GPU");
  }
}

std::size_t BoardImages::loading() const {
  std::size_t n = 0;
  // A request stays set from start until finish or cancel, so a slot counts through its fetch, its
  // wait for the budget, its decode and its turn in poll.
  for (const Slot& s : slots_) n += s.request != nullptr;
  return n;
}

}  // namespace kavlon::app
