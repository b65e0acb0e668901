// Costs of the inline video: decoding one frame, and a whole live playback (this process and
// ffmpeg, in per cent of one core) against a live HLS stream served on loopback.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <turbojpeg.h>

#include <mutex>

#include "base/child_process.h"
#include "image/image_decode.h"
#include "video/inline_video.h"
#include "video/mjpeg_reader.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;

// Makes a w by h test picture in memory and returns it as JPEG bytes (4:2:0, quality 75). Red
// rises from left to right and green from top to bottom, while blue mixes both coordinates, so the
// picture carries fine detail as well as smooth areas.
std::string gradient_jpeg(int w, int h) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // The scaled value stays below 255, so the cast cannot wrap: with w = 640, x = 320 gives 127
      // and x = 639 gives 254.
      p[0] = static_cast<unsigned char>(x * 255 / w);
      p[1] = static_cast<unsigned char>(y * 255 / h);
      p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
    }
  tjhandle tj = tjInitCompress();
  // A null pointer with size 0 lets TurboJPEG allocate the output itself, which is why tjFree
  // releases it once the bytes are copied out.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 75, 0);
  std::string bytes(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

void BM_DecodeFrame640x360(benchmark::State& state) {
  const std::string jpeg = gradient_jpeg(640, 360);
  // The span only views `jpeg`, which therefore has to outlive the loop. Encoding is done before
  // the loop and is not timed.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
  for (auto _ : state) benchmark::DoNotOptimize(image::jpeg_image_from_bytes(bytes));
}
BENCHMARK(BM_DecodeFrame640x360);

// Times the cutting of eight joined JPEGs into images. The input arrives in 16 KiB pieces, so an
// image may begin in one piece and end in another. Each iteration takes a new splitter, so no
// bytes are left over from the one before.
void BM_SplitMjpegOutput(benchmark::State& state) {
  const std::string jpeg = gradient_jpeg(640, 360);
  std::string output;
  for (int i = 0; i < 8; ++i) output += jpeg;
  for (auto _ : state) {
    MjpegSplitter splitter;
    std::size_t images = 0;
    // substr shortens the last piece by itself: 40000 bytes would be fed as 16384, 16384 and 7232.
    for (std::size_t at = 0; at < output.size(); at += 16384) {
      images += splitter.feed(std::string_view(output).substr(at, 16384)).size();
    }
    benchmark::DoNotOptimize(images);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_SplitMjpegOutput);

// User plus system time in seconds: 1.25 s user and 0.5 s system give 1.75. RUSAGE_CHILDREN covers
// only children that have ended and been waited for.
double cpu_seconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A 720p, 25 frames-per-second H.264 stream played live for state.range(0) seconds: the
// playlist grows by one 1-second segment per second, like a broadcaster's.
void BM_LivePlayback(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  test::TempFolder folder;
  // A keyframe every 25 pictures lets ffmpeg cut at each second. The 5 spare seconds keep the
  // playlist within the files made: for 20 s there are about 25 segments, and after 20 s the
  // newest one listed is seg22.
  auto made = run_and_collect({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                               "testsrc2=size=1280x720:rate=25", "-t", std::to_string(seconds + 5), "-c:v", "libx264",
                               "-preset", "veryfast", "-g", "25", "-f", "hls", "-hls_time", "1", "-hls_list_size", "0",
                               "-hls_segment_filename", (folder.path() / "seg%d.ts").string(),
                               (folder.path() / "vod.m3u8").string()},
                              300s);
  if (!made || !made->status.success()) {
    state.SkipWithError("ffmpeg could not make the stream");
    return;
  }
  test::LoopbackServer server;
  server.routes().set_mount_point("/", folder.path().string());
  const auto began = std::chrono::steady_clock::now();
  server.routes().Get("/live.m3u8", [&](const httplib::Request&, httplib::Response& res) {
    // Three segments are ready at the start and at most four are listed. At 0 s the list is seg0
    // to seg2, at 10 s seg9 to seg12. The media sequence equals the first number listed, which
    // tells the player how far the window has moved, and without an end tag it keeps reloading.
    const long ready = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count() + 3;
    const long first = std::max(0L, ready - 4);
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" +
                       std::to_string(first) + "\n";
    for (long i = first; i < ready; ++i) text += "#EXTINF:1.000000,\nseg" + std::to_string(i) + ".ts\n";
    res.set_content(text, "application/vnd.apple.mpegurl");
  });
  server.start();

  config::ExperimentalConfig e;
  e.web_embed_url = server.origin() + "/live.m3u8";
  e.web_embed_kind = config::WebEmbedKind::iframe;
  // Read after the stream was made, so the cost of encoding it is subtracted from both figures.
  const double self_before = cpu_seconds(RUSAGE_SELF);
  const double children_before = cpu_seconds(RUSAGE_CHILDREN);
  std::uint64_t frames = 0;
  std::chrono::steady_clock::time_point start, end;
  for (auto _ : state) {
    // Lives inside the iteration so that its destructor has run before the children's time is read
    // below.
    InlineVideo video;
    std::uint64_t serial = 0;
    start = std::chrono::steady_clock::now();
    end = start + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // A 60 Hz frame loop that only takes the frames in (drawing is not part of this figure).
      const auto view = video.tick(std::chrono::steady_clock::now(), e, true);
      // A serial that jumps by several between two ticks counts as one frame, so this is the
      // number of pictures the loop saw.
      if (view.frame && view.frame_serial != serial) ++frames;
      serial = view.frame_serial;
      std::this_thread::sleep_for(16ms);
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double self = cpu_seconds(RUSAGE_SELF) - self_before;
  // The engine's end has killed and reaped ffmpeg, so its time is counted here.
  const double children = cpu_seconds(RUSAGE_CHILDREN) - children_before;
  state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
  // This process also runs the loopback server, so its work is included. 5 s of CPU time in 20 s
  // of wall time is 25; several busy threads can pass 100.
  state.counters["board_cpu_pct"] = 100 * self / wall;
  state.counters["ffmpeg_cpu_pct"] = 100 * children / wall;
}
// One iteration only: `start` is set anew in each pass while the CPU times and the frame count add
// up over all of them.
BENCHMARK(BM_LivePlayback)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kavlon::video
