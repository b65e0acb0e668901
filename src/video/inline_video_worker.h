#pragma once
// The inline video's worker side: one worker thread per start resolves the address and runs
// ffmpeg, which turns the stream into small JPEG images; a reader thread per ffmpeg run splits
// them; the worker decodes each to RGBA and offers it to the frame loop. The threads share
// nothing but their channels; every bounded channel drops rather than waits.

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "config/app_config.h"
#include "image/rgba_image.h"
#include "video/live_panel.h"
#include "video/stream_address.h"

namespace kavlon::video {

inline constexpr std::string_view kFfmpegMissingText = "ffmpeg not found. Install with: sudo apt-get install -y ffmpeg";
inline constexpr std::string_view kLiveStatusText = "Inline stream: live";
// ffmpeg's "-version" answers at once; a hung binary must not keep the worker forever.
inline constexpr std::chrono::seconds kFfmpegProbeTimeout{10};
// A server that stops sending in the middle of a segment leaves ffmpeg waiting for ever, with
// the reconnect options too: ffmpeg's own I/O time-out ("-rw_timeout") ends a read that hangs,
// and the worker ends a run that has shown no picture for kNoPictureTimeout, whatever the
// cause, so that the back-off tries again.
inline constexpr std::chrono::seconds kFfmpegIoTimeout{10};
inline constexpr std::chrono::seconds kNoPictureTimeout{15};
inline constexpr std::string_view kNoPictureText = "ffmpeg gave no picture for 15 s";

// Messages from the worker to the frame loop.
struct InlineVideoStatus {
  std::string text;
};
struct InlineVideoError {
  std::string text;
};
using InlineVideoMsg = std::variant<InlineVideoStatus, InlineVideoError, image::RgbaImage>;

// The worker's clock, for the no-picture time-out; tests drive one by hand. Called on the
// worker's thread.
using WorkerClock = std::function<std::chrono::steady_clock::time_point()>;

// Owned copies for one worker.
struct InlineVideoJob {
  std::string url;  // the configured address, trimmed
  config::WebEmbedKind kind = config::WebEmbedKind::iframe;
  InlineVideoTuning tuning;
  StreamServices services;
  WorkerClock clock = std::chrono::steady_clock::now;
};

// ffmpeg's arguments (program name first) for one stream: low-delay input with reconnects and
// an I/O time-out of kFfmpegIoTimeout, no audio, `fps` frames per second scaled to `max_width` wide (even height), MJPEG at -q:v
// `jpeg_quality` on standard output.
std::vector<std::string> compute_ffmpeg_arguments(std::string_view stream_url, const InlineVideoTuning& tuning);

// The whole worker, blocking until it ends or `stop` is requested: probes ffmpeg ("-version"),
// resolves the address, checks it is a web address and runs ffmpeg (run_inline_ffmpeg_worker).
// Every failure is one InlineVideoError; ending drops `frames_tx`, which tells the frame loop
// the run is over. Meant for a job of the engine's JobOwner, whose stop token is `stop`.
void run_inline_video_worker(InlineVideoJob job, Sender<InlineVideoMsg> frames_tx, std::stop_token stop);

// Runs ffmpeg on `stream_url` and forwards decoded frames until a stop, the frame loop letting go
// of `frames_tx`, ffmpeg's end, or kNoPictureTimeout by `clock` without a picture. Looks at
// `stop` at least every 50 ms; on every way out kills ffmpeg's process group, reaps ffmpeg and
// joins its reader.
void run_inline_ffmpeg_worker(const std::string& stream_url, Sender<InlineVideoMsg>& frames_tx,
                              const std::stop_token& stop, const InlineVideoTuning& tuning, const WorkerClock& clock);

}  // namespace kavlon::video
