#include "video/inline_video_worker.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "base/child_process.h"
#include "base/jobs.h"
#include "image/image_decode.h"
#include "video/mjpeg_reader.h"
#include "video/web_address.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;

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
          "-rw_timeout",
          std::to_string(std::chrono::microseconds(kFfmpegIoTimeout).count()),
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
                              const std::stop_token& stop, const InlineVideoTuning& tuning, const WorkerClock& clock) {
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
  // Declared after ffmpeg: on every way out ffmpeg's group is killed first, which ends the
  // output, and then the reader is stopped (should something outside the group still hold the
  // pipe) and joined.
  JobOwner reader_owner;
  auto reading = reader_owner.start_task("ffmpeg reader", [fd = std::move(out), tx = std::move(jpeg_tx)](
                                                              std::stop_token reader_stop) mutable {
    read_mjpeg_frames(fd.get(), tx, reader_stop);
  });
  if (!reading) {
    send_error(frames_tx, "ffmpeg reader could not start: " + reading.error());
    ffmpeg.kill_and_wait();
    return;
  }

  // Frames are at most 640 pixels wide; the height follows the picture, so bound it loosely.
  const image::DecodeLimits limits{.max_side = 8192, .max_pixels = 640ull * 8192};
  bool delivered = false;
  auto last_picture = clock();
  for (;;) {
    if (stop.stop_requested()) break;
    auto jpeg = jpeg_rx.recv_timeout(50ms);
    if (jpeg) {
      const auto& bytes = *jpeg;
      auto frame = image::jpeg_image_from_bytes(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), limits);
      if (frame) {
        last_picture = clock();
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
    if (clock() - last_picture >= kNoPictureTimeout) {
      send_error(frames_tx, std::string(kNoPictureText));
      break;
    }
  }
  ffmpeg.kill_and_wait();  // its whole group: the pipe closes with it, which ends the reader
  reader_owner.stop_and_join();
}

void run_inline_video_worker(InlineVideoJob job, Sender<InlineVideoMsg> frames_tx, std::stop_token stop) {
  // Probing here rather than at the start keeps the frame loop from waiting on a child.
  auto probe = run_quietly({"ffmpeg", "-version"}, kFfmpegProbeTimeout, stop);
  if (!probe || probe->timed_out || probe->stopped || !probe->status.success()) {
    if (!stop.stop_requested()) send_error(frames_tx, std::string(kFfmpegMissingText));
    return;
  }
  if (stop.stop_requested()) return;
  auto stream = resolve_inline_stream_url(job.url, job.kind, job.services, stop);
  if (stop.stop_requested()) return;
  if (!stream) {
    send_error(frames_tx, stream.error());
    return;
  }
  if (auto web = check_web_address(*stream); !web) {
    send_error(frames_tx, web.error());
    return;
  }
  run_inline_ffmpeg_worker(*stream, frames_tx, stop, job.tuning, job.clock);
}

}  // namespace kavlon::video
