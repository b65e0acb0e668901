/*
 * Keeps the live panel's video going in short steps driven by the frame loop. Each tick collects
 * launch outcomes and tracks visibility; while the panel is visible and has an address, it also
 * resets on changed settings, starts a run when one is due, drains the worker's channel and builds
 * the view. started_ marks that a run was begun since the last reset, live_ that its channel is
 * being read, and retry_at_ when the next may begin. A run that ends by itself goes through
 * schedule_retry, which leaves the last picture in place.
 */
#include "video/inline_video.h"

#include <limits>

#include "base/log.h"
#include "base/white_space.h"

namespace kavlon::video {
namespace {

constexpr std::string_view kModule = "kavlon::video";

}  // namespace

InlineVideo::InlineVideo(StreamServices services, WorkerClock worker_clock)
    : services_(std::move(services)), worker_clock_(std::move(worker_clock)) {}

// stop() only asks the worker to end; the join then waits for it and for the launch jobs.
InlineVideo::~InlineVideo() {
  stop();
  jobs_.stop_and_join();
}

LivePanelView InlineVideo::tick(Clock::time_point now, const config::ExperimentalConfig& experimental, bool visible) {
  jobs_.reap();
  poll_external_launches();
  follow_visibility(now, visible);
  LivePanelView view;
  if (visible) {
    const std::string url(trim_white_space(experimental.web_embed_url));
    if (url.empty()) {
      view.no_address = true;
      return view;
    }
    const InlineVideoTuning tuning = compute_inline_tuning(experimental);
    // Comes before the start, so that a changed setting clears started_ and the new run can begin
    // in this same tick.
    reset_if_changed(compute_change_key(url, experimental.web_embed_kind, experimental.web_embed_muted, tuning));
    // Timed retries pass through here too, so with autoplay off a set retry_at_ starts nothing.
    if (experimental.web_embed_autoplay) start_if_needed(now, url, experimental.web_embed_kind, tuning, false);
    pump(now);
    // Computed after pump, so it takes in a retry that pump has just scheduled.
    view.repaint_after = compute_repaint_after(live_, retry_at_, now, tuning);
  }
  view.frame = frame_;
  view.frame_serial = frame_serial_;
  if (status_) view.status = compute_screen_line(*status_);
  if (last_error_) view.last_error = compute_screen_line(*last_error_);
  return view;
}

void InlineVideo::follow_visibility(Clock::time_point now, bool visible) {
  if (visible) {
    hidden_since_.reset();
    return;
  }
  if (!hidden_since_) hidden_since_ = now;
  // Hidden from second 10 on, the panel is reset by the first tick at or after second 15. An empty
  // key means it is already idle.
  if (now - *hidden_since_ < kHiddenStopAfter || change_key_.empty()) return;
  // Back to idle: no key matches an empty one, so the panel shown again starts afresh.
  reset_if_changed("");
}

void InlineVideo::retry_inline(Clock::time_point now, const config::ExperimentalConfig& experimental) {
  const std::string url(trim_white_space(experimental.web_embed_url));
  if (url.empty()) return;
  const InlineVideoTuning tuning = compute_inline_tuning(experimental);
  reset_if_changed(compute_change_key(url, experimental.web_embed_kind, experimental.web_embed_muted, tuning));
  start_if_needed(now, url, experimental.web_embed_kind, tuning, true);
}

void InlineVideo::open_external(const config::ExperimentalConfig& experimental) {
  launches_.push_back(start_external_launch(jobs_, std::string(trim_white_space(experimental.web_embed_url)),
                                            experimental.web_embed_kind, experimental.web_embed_muted, services_));
}

void InlineVideo::poll_external_launches() {
  for (auto it = launches_.begin(); it != launches_.end();) {
    auto got = it->try_recv();
    // Empty means the launch is still under way; any other error means its job ended without an
    // outcome.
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
  // Without a retry time a begun run is left alone; with one, the next run waits until that time
  // has come.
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
  InlineVideoJob job{url, kind, tuning, services_, worker_clock_};
  worker_ = jobs_.start("inline video", [job = std::move(job), tx = std::move(frames_tx)](std::stop_token stop) mutable {
    run_inline_video_worker(std::move(job), std::move(tx), std::move(stop));
  });
  // On this path started_ stays true, so later ticks wait for retry_at_ instead of trying again on
  // every frame.
  if (auto failed = worker_.try_recv(); failed && !failed->ok()) {
    // Only a thread that could not be created has a message this early.
    schedule_retry(now, failed->error());
    return;
  }
  frames_rx_ = std::move(frames_rx);
  live_ = true;
  last_error_.reset();
  retry_at_.reset();
  status_ = std::string(kResolvingStatusText);
}

// Leaves started_, attempts_ and the texts as they are; the callers reset those they need to.
void InlineVideo::stop() {
  worker_.reset();
  frames_rx_.reset();
  live_ = false;
  set_frame(nullptr);
  retry_at_.reset();
}

void InlineVideo::schedule_retry(Clock::time_point now, std::string error) {
  live_ = false;
  // The worker has ended or is let go; asking it to stop ends one that hangs (no picture).
  frames_rx_.reset();
  worker_.reset();
  // Stops at the maximum rather than wrapping to 0, the count that stands for no failures.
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
  // Drains the queue but keeps only the newest picture: with three waiting, two are dropped and
  // the serial rises by one.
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
    // A picture shows that the run works, so the next failure counts as the first again.
    attempts_ = 0;
    retry_at_.reset();
  }
  // Handled after the drain, so a picture sent just before the end still reaches the panel.
  if (closed) schedule_retry(now, last_error_ ? *last_error_ : std::string(kStreamEndedText));
}

void InlineVideo::set_frame(std::shared_ptr<const image::RgbaImage> frame) {
  // No picture before and none after is no change, so the serial stays and no texture is replaced.
  if (!frame && !frame_) return;
  frame_ = std::move(frame);
  ++frame_serial_;
}

}  // namespace kavlon::video
