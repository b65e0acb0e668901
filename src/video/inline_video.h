#pragma once
// The live panel's engine, stepped by the frame loop: it starts, restarts and stops the inline
// video worker, takes in its frames and texts, backs off after failures, and runs "Open
// external" in the background. It never waits: every child process and network request runs
// on a worker. No GUI; the panel draws from the view that tick returns.
//
// Frame loop, once per frame while the board shows the live panel:
//   auto view = video.tick(now, config.experimental, true);
//   if (view.no_address)  draw live_panel_texts(english).no_address, nothing else;
//   else if (view.frame)  replace the texture when view.frame_serial changed, paint it fitted
//                         (compute_frame_rect) over black;
//   else                  hint, "Retry inline" / "Open external" buttons, view.status,
//                         compute_error_line(english, *view.last_error) in kErrorLineColor;
//   ask for a repaint within view.repaint_after when set.
//   Button clicks: video.retry_inline(now, experimental) / video.open_external(experimental).
// While the panel is not shown call tick(..., false): the video keeps running untouched (it is
// not stopped when the card goes away) and only the external launch's outcome is collected.
//
// Only the thread that owns it may call it (the frame loop). Destroying it stops the worker
// (which kills its ffmpeg within about 50 ms) without waiting for it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "config/app_config.h"
#include "image/rgba_image.h"
#include "video/external_player.h"
#include "video/inline_video_worker.h"
#include "video/live_panel.h"
#include "video/stream_address.h"

namespace kavlon::video {

inline constexpr std::string_view kResolvingStatusText = "Inline stream: resolving…";
inline constexpr std::string_view kStreamEndedText = "Inline stream ended";

using Clock = std::chrono::steady_clock;

// What the panel shows this frame.
struct LivePanelView {
  // The configured address is blank: show only the no-address label. The video is untouched.
  bool no_address = false;
  // The newest frame: from a run's first frame on, kept through the end of the run and the wait
  // for the next one, until new frames replace it or a reset or forced retry removes it.
  std::shared_ptr<const image::RgbaImage> frame;
  // Changes whenever `frame` changes (a new frame, or the frame removed): the texture must then
  // be replaced in place (or dropped when `frame` is empty).
  std::uint64_t frame_serial = 0;
  std::optional<std::string> status;      // status line, English
  std::optional<std::string> last_error;  // shown red after the error prefix, English
  // Ask the frame loop for a repaint within this time (see compute_repaint_after).
  std::optional<std::chrono::milliseconds> repaint_after;
};

class InlineVideo {
 public:
  explicit InlineVideo(StreamServices services = {});
  ~InlineVideo();
  InlineVideo(const InlineVideo&) = delete;
  InlineVideo& operator=(const InlineVideo&) = delete;

  // One step per frame; `visible` is whether the panel is drawn this frame. Never blocks.
  LivePanelView tick(Clock::time_point now, const config::ExperimentalConfig& experimental, bool visible);

  // "Retry inline": stops the current run and starts a new one at once, the back-off reset.
  void retry_inline(Clock::time_point now, const config::ExperimentalConfig& experimental);
  // "Open external": resolves and launches in the background; the outcome shows on a later
  // tick (a success message as the status, clearing the error; an error as the error line).
  void open_external(const config::ExperimentalConfig& experimental);

  // State, for tests and the System Status window.
  bool live() const { return live_; }
  bool started() const { return started_; }
  std::uint32_t attempts() const { return attempts_; }
  std::optional<Clock::time_point> retry_at() const { return retry_at_; }
  const std::optional<std::string>& status() const { return status_; }
  const std::optional<std::string>& last_error() const { return last_error_; }

 private:
  void reset_if_changed(const std::string& change_key);
  void start_if_needed(Clock::time_point now, const std::string& url, config::WebEmbedKind kind,
                       const InlineVideoTuning& tuning, bool force);
  void stop();
  void schedule_retry(Clock::time_point now, std::string error);
  void pump(Clock::time_point now);
  void poll_external_launches();
  void set_frame(std::shared_ptr<const image::RgbaImage> frame);

  StreamServices services_;
  std::optional<Receiver<InlineVideoMsg>> frames_rx_;
  std::optional<Sender<InlineVideoStop>> stop_tx_;
  std::string change_key_;
  std::shared_ptr<const image::RgbaImage> frame_;
  std::uint64_t frame_serial_ = 0;
  std::optional<std::string> status_;
  std::optional<std::string> last_error_;
  std::optional<Clock::time_point> retry_at_;
  std::uint32_t attempts_ = 0;
  bool live_ = false;
  bool started_ = false;
  std::vector<Receiver<ExternalLaunchOutcome>> launches_;
};

}  // namespace kavlon::video
