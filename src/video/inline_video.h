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
// While the panel is not shown call tick(..., false): the external launch's outcome is still
// collected, and once the panel has been away for kHiddenStopAfter the video is stopped and
// reset (a card switched off or replaced must not keep downloading); shown again, it starts
// afresh.
//
// Only the thread that owns it may call it (the frame loop). Stopping never waits. Destroying
// it stops every job it started and waits for them: the worker kills ffmpeg's process group
// (within about 50 ms plus one picture's decoding), and the external players it opened are
// ended with their groups; nothing it started outlives it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/jobs.h"
#include "config/app_config.h"
#include "image/rgba_image.h"
#include "video/external_player.h"
#include "video/inline_video_worker.h"
#include "video/live_panel.h"
#include "video/stream_address.h"

namespace kavlon::video {

inline constexpr std::string_view kResolvingStatusText = "Inline stream: resolving…";
inline constexpr std::string_view kStreamEndedText = "Inline stream ended";
// How long the panel may be away before its video is stopped: long enough that a rebuild or a
// moment without display data does not restart the stream.
inline constexpr std::chrono::seconds kHiddenStopAfter{5};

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
  // Status line and error, English, as the panel shows them: the first line, at most
  // kScreenLineCharacters (an external program's error may be long; the log keeps more).
  std::optional<std::string> status;
  std::optional<std::string> last_error;  // shown red after the error prefix
  // Ask the frame loop for a repaint within this time (see compute_repaint_after).
  std::optional<std::chrono::milliseconds> repaint_after;
};

class InlineVideo {
 public:
  // `worker_clock` times the worker's no-picture time-out (tests drive it by hand).
  explicit InlineVideo(StreamServices services = {}, WorkerClock worker_clock = std::chrono::steady_clock::now);
  ~InlineVideo();
  InlineVideo(const InlineVideo&) = delete;
  InlineVideo& operator=(const InlineVideo&) = delete;

  // One step per frame; `visible` is whether the panel is drawn this frame. Never blocks.
  LivePanelView tick(Clock::time_point now, const config::ExperimentalConfig& experimental, bool visible);

  // "Retry inline": stops the current run and starts a new one at once, the back-off reset.
  void retry_inline(Clock::time_point now, const config::ExperimentalConfig& experimental);
  // "Open external": resolves and launches in the background; the outcome shows on a later
  // tick (a success message as the status, clearing the error; an error as the error line).
  // The started player is ended when the engine is destroyed, unless it has ended by then.
  void open_external(const config::ExperimentalConfig& experimental);

  // State, for tests and the System Status window.
  bool live() const { return live_; }
  // Threads of the worker, its reader and the launches still held (finished ones until reaped).
  std::size_t job_threads() const { return jobs_.threads(); }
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
  void follow_visibility(Clock::time_point now, bool visible);

  StreamServices services_;
  WorkerClock worker_clock_;
  // The worker and the launches run here; its destructor stops and joins them all.
  JobOwner jobs_;
  Job<Result<void>> worker_;  // resetting it asks the worker to stop
  std::optional<Receiver<InlineVideoMsg>> frames_rx_;
  std::string change_key_;
  std::shared_ptr<const image::RgbaImage> frame_;
  std::uint64_t frame_serial_ = 0;
  std::optional<std::string> status_;
  std::optional<std::string> last_error_;
  std::optional<Clock::time_point> retry_at_;
  std::uint32_t attempts_ = 0;
  bool live_ = false;
  bool started_ = false;
  std::optional<Clock::time_point> hidden_since_;  // set while the panel is not shown
  std::vector<Receiver<ExternalLaunchOutcome>> launches_;
};

}  // namespace kavlon::video
