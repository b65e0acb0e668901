#include "video/inline_video_worker.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "base/child_process.h"
#include "image/image_decode.h"
#include "video/mjpeg_reader.h"
#include "video/web_address.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;

bool stop_requested(Receiver<InlineVideoStop>& stop_rx) {
  auto got = stop_rx.try_recv();
  return got.has_value() || got.error() == RecvError::Disconnected;
}

void send_error(Sender<InlineVideoMsg>& tx, std::string text) {
  (void)tx.try_send(InlineVideoError{std::move(text)});  // a full or closed channel loses it
}

}  // namespace

std::vector<std::string> compute_ffmpeg_arguments(std::string_view stream_url, const InlineVideoTuning& t) {
  return {"ffmpeg",
          "-hide_banner",
          "-loglevel",
          "error",
          "-nostdin",
          "-fflags",
          "nobuffer",
          "-flags",
          "low_delay",
          "-reconnect",
          "1",
          "-reconnect_streamed",
          "1",
          "-reconnect_delay_max",
          "2",
          "-i",
          std::string(stream_url),
          "-an",
          "-vf",
          "fps=" + std::to_string(t.fps) + ",scale=" + std::to_string(t.max_width) + ":-2",
          "-f",
          "image2pipe",
          "-vcodec",
          "mjpeg",
          "-q:v",
          std::to_string(t.jpeg_quality),
          "pipe:1"};
}

void run_inline_ffmpeg_worker(const std::string& stream_url, Sender<InlineVideoMsg>& frames_tx,
                              Receiver<InlineVideoStop>& stop_rx, const InlineVideoTuning& tuning) {
  auto spawned = ChildProcess::spawn(compute_ffmpeg_arguments(stream_url, tuning), ChildOutput::Pipe);
  if (!spawned) {
    send_error(frames_tx, "ffmpeg spawn failed: " + spawned.error());
    return;
  }
  ChildProcess ffmpeg = std::move(spawned).value();
  UniqueFd out = ffmpeg.take_stdout();
  if (!out) {
    send_error(frames_tx, "ffmpeg stdout pipe was unavailable");
    ffmpeg.kill_and_wait();
    return;
  }

  auto [jpeg_tx, jpeg_rx] = make_bounded_channel<std::string>(tuning.queue);
  std::thread reader;
  try {
    reader = std::thread([fd = std::move(out), tx = std::move(jpeg_tx)]() mutable { read_mjpeg_frames(fd.get(), tx); });
  } catch (const std::system_error& e) {
    send_error(frames_tx, std::string("ffmpeg reader could not start: ") + e.what());
    ffmpeg.kill_and_wait();
    return;
  }

  // Frames are at most 640 pixels wide; the height follows the picture, so bound it loosely.
  const image::DecodeLimits limits{.max_side = 8192, .max_pixels = 640ull * 8192};
  bool delivered = false;
  for (;;) {
    if (stop_requested(stop_rx)) break;
    auto jpeg = jpeg_rx.recv_timeout(50ms);
    if (jpeg) {
      const auto& bytes = *jpeg;
      auto frame = image::jpeg_image_from_bytes(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
      if (frame) {
        if (!delivered) {
          (void)frames_tx.try_send(InlineVideoStatus{std::string(kLiveStatusText)});
          delivered = true;
        }
        if (frames_tx.try_send(std::move(frame).value()) == SendStatus::Closed) break;
      }
    } else if (jpeg.error() == RecvError::Disconnected) {
      // The reader saw the end of the output; ffmpeg is ending. Wait for it without spinning.
      std::this_thread::sleep_for(10ms);
    }
    auto exited = ffmpeg.try_wait();
    if (!exited) {
      send_error(frames_tx, "ffmpeg wait failed: " + exited.error());
      break;
    }
    if (*exited) {
      if (!(*exited)->success()) send_error(frames_tx, "ffmpeg exited with status " + (*exited)->describe());
      break;
    }
  }
  ffmpeg.kill_and_wait();  // the pipe closes with it, which ends the reader
  reader.join();
}

void run_inline_video_worker(InlineVideoJob job, Sender<InlineVideoMsg> frames_tx, Receiver<InlineVideoStop> stop_rx) {
  // Probing here rather than at the start keeps the frame loop from waiting on a child.
  auto probe = run_quietly({"ffmpeg", "-version"}, kFfmpegProbeTimeout);
  if (!probe || probe->timed_out || !probe->status.success()) {
    send_error(frames_tx, std::string(kFfmpegMissingText));
    return;
  }
  if (stop_requested(stop_rx)) return;
  auto stream = resolve_inline_stream_url(job.url, job.kind, job.services);
  if (!stream) {
    send_error(frames_tx, stream.error());
    return;
  }
  if (auto web = check_web_address(*stream); !web) {
    send_error(frames_tx, web.error());
    return;
  }
  if (stop_requested(stop_rx)) return;
  run_inline_ffmpeg_worker(*stream, frames_tx, stop_rx, job.tuning);
}

}  // namespace kavlon::video
