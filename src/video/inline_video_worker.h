#pragma once
// The inline video's worker side: one worker thread per start resolves the address and runs
// ffmpeg, which turns the stream into small JPEG images; a reader thread per ffmpeg run splits
// them; the worker decodes each to RGBA and offers it to the frame loop. The threads share
// nothing but their channels; every bounded channel drops rather than waits.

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

// Messages from the worker to the frame loop.
struct InlineVideoStatus {
  std::string text;
};
struct InlineVideoError {
  std::string text;
};
using InlineVideoMsg = std::variant<InlineVideoStatus, InlineVideoError, image::RgbaImage>;

// Sent (or its channel dropped) to end a worker.
struct InlineVideoStop {};

// Owned copies for one worker.
struct InlineVideoJob {
  std::string url;  // the configured address, trimmed
  config::WebEmbedKind kind = config::WebEmbedKind::iframe;
  InlineVideoTuning tuning;
  StreamServices services;
};

// ffmpeg's arguments (program name first) for one stream: low-delay input with reconnects, no
// audio, `fps` frames per second scaled to `max_width` wide (even height), MJPEG at -q:v
// `jpeg_quality` on standard output.
std::vector<std::string> compute_ffmpeg_arguments(std::string_view stream_url, const InlineVideoTuning& tuning);

// The whole worker, blocking until it ends: probes ffmpeg ("-version"), resolves the address,
// checks it is a web address and runs ffmpeg (run_inline_ffmpeg_worker). Every failure is one
// InlineVideoError; ending drops `frames_tx`, which tells the frame loop the run is over.
void run_inline_video_worker(InlineVideoJob job, Sender<InlineVideoMsg> frames_tx, Receiver<InlineVideoStop> stop_rx);

// Runs ffmpeg on `stream_url` and forwards decoded frames until a stop, the frame loop letting go
// of `frames_tx`, or ffmpeg's end. Looks at the stop channel at least every 50 ms; kills and
// reaps ffmpeg and joins its reader on every way out.
void run_inline_ffmpeg_worker(const std::string& stream_url, Sender<InlineVideoMsg>& frames_tx,
                              Receiver<InlineVideoStop>& stop_rx, const InlineVideoTuning& tuning);

}  // namespace kavlon::video
