#include "video/inline_video.h"

#include <limits>

#include "base/log.h"
#include "base/white_space.h"
#include "base/worker.h"

namespace kavlon::video {
namespace {

constexpr std::string_view kModule = "kavlon::video";

}  // namespace

InlineVideo::InlineVideo(StreamServices services) : services_(std::move(services)) {}

InlineVideo::~InlineVideo() { stop(); }

LivePanelView InlineVideo::tick(Clock::time_point now, const config::ExperimentalConfig& experimental, bool visible) {
  poll_external_launches();
  LivePanelView view;
  if (visible) {
    const std::string url(trim_white_space(experimental.web_embed_url));
    if (url.empty()) {
      view.no_address = true;
      return view;
    }
    const InlineVideoTuning tuning = compute_inline_tuning(experimental);
    reset_if_changed(compute_change_key(url, experimental.web_embed_kind, experimental.web_embed_muted, tuning));
    if (experimental.web_embed_autoplay) start_if_needed(now, url, experimental.web_embed_kind, tuning, false);
    pump(now);
    view.repaint_after = compute_repaint_after(live_, retry_at_, now, tuning);
  }
  view.frame = frame_;
  view.frame_serial = frame_serial_;
  view.status = status_;
  view.last_error = last_error_;
  return view;
}

void InlineVideo::retry_inline(Clock::time_point now, const config::ExperimentalConfig& experimental) {
  const std::string url(trim_white_space(experimental.web_embed_url));
  if (url.empty()) return;
  const InlineVideoTuning tuning = compute_inline_tuning(experimental);
  reset_if_changed(compute_change_key(url, experimental.web_embed_kind, experimental.web_embed_muted, tuning));
  start_if_needed(now, url, experimental.web_embed_kind, tuning, true);
}

void InlineVideo::open_external(const config::ExperimentalConfig& experimental) {
  launches_.push_back(start_external_launch(std::string(trim_white_space(experimental.web_embed_url)),
                                            experimental.web_embed_kind, experimental.web_embed_muted, services_));
}

void InlineVideo::poll_external_launches() {
  for (auto it = launches_.begin(); it != launches_.end();) {
    auto got = it->try_recv();
    if (!got && got.error() == RecvError::Empty) {
      ++it;
      continue;
    }
    ExternalLaunchOutcome outcome =
        got ? std::move(got).value() : ExternalLaunchOutcome{false, "Opening the external player was interrupted."};
    if (outcome.ok) {
      status_ = std::move(outcome.message);
      last_error_.reset();
    } else {
      last_error_ = std::move(outcome.message);
    }
    it = launches_.erase(it);
  }
}

void InlineVideo::reset_if_changed(const std::string& change_key) {
  if (change_key == change_key_) return;
  stop();
  change_key_ = change_key;
  started_ = false;
  status_.reset();
  last_error_.reset();
  attempts_ = 0;
  retry_at_.reset();
}

void InlineVideo::start_if_needed(Clock::time_point now, const std::string& url, config::WebEmbedKind kind,
                                  const InlineVideoTuning& tuning, bool force) {
  if (!force && live_) return;
  if (started_ && !force) {
    if (!retry_at_ || now < *retry_at_) return;
    started_ = false;
    retry_at_.reset();
  }
  if (force) {
    stop();
    started_ = false;
    attempts_ = 0;
  }
  started_ = true;

  auto [frames_tx, frames_rx] = make_bounded_channel<InlineVideoMsg>(tuning.queue);
  auto [stop_tx, stop_rx] = make_channel<InlineVideoStop>();
  InlineVideoJob job{url, kind, tuning, services_};
  auto spawned = start_worker("inline video",
                              [job = std::move(job), tx = std::move(frames_tx), rx = std::move(stop_rx)]() mutable {
                                run_inline_video_worker(std::move(job), std::move(tx), std::move(rx));
                              });
  if (!spawned) {
    schedule_retry(now, spawned.error());
    return;
  }
  frames_rx_ = std::move(frames_rx);
  stop_tx_ = std::move(stop_tx);
  live_ = true;
  last_error_.reset();
  retry_at_.reset();
  status_ = std::string(kResolvingStatusText);
}

void InlineVideo::stop() {
  if (stop_tx_) {
    (void)stop_tx_->try_send(InlineVideoStop{});
    stop_tx_.reset();
  }
  frames_rx_.reset();
  live_ = false;
  set_frame(nullptr);
  retry_at_.reset();
}

void InlineVideo::schedule_retry(Clock::time_point now, std::string error) {
  live_ = false;
  // No stop message: the worker sees its channels dropped and ends by itself.
  frames_rx_.reset();
  stop_tx_.reset();
  if (attempts_ < std::numeric_limits<std::uint32_t>::max()) ++attempts_;
  const auto delay = compute_retry_delay(attempts_);
  log::warn(kModule, "inline video unavailable; retry scheduled",
            {{"retry_seconds", static_cast<long long>(delay.count())}, {"error", error}});
  retry_at_ = now + delay;
  status_ = compute_reconnecting_status(delay);
  last_error_ = std::move(error);
}

void InlineVideo::pump(Clock::time_point now) {
  if (!frames_rx_) return;
  std::optional<image::RgbaImage> newest;
  bool closed = false;
  for (;;) {
    auto msg = frames_rx_->try_recv();
    if (!msg) {
      closed = msg.error() == RecvError::Disconnected;
      break;
    }
    if (auto* s = std::get_if<InlineVideoStatus>(&*msg)) {
      status_ = std::move(s->text);
    } else if (auto* e = std::get_if<InlineVideoError>(&*msg)) {
      last_error_ = std::move(e->text);
    } else {
      newest = std::move(std::get<image::RgbaImage>(*msg));
    }
  }
  if (newest) {
    set_frame(std::make_shared<const image::RgbaImage>(std::move(*newest)));
    last_error_.reset();
    attempts_ = 0;
    retry_at_.reset();
  }
  if (closed) schedule_retry(now, last_error_ ? *last_error_ : std::string(kStreamEndedText));
}

void InlineVideo::set_frame(std::shared_ptr<const image::RgbaImage> frame) {
  if (!frame && !frame_) return;
  frame_ = std::move(frame);
  ++frame_serial_;
}

}  // namespace kavlon::video
