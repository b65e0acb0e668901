// What the board's picture loads cost in memory and threads, measured once per case (these
// are not timings; run one case at a time or together, each resets the peak first):
//   build/tests/app/bench_app --benchmark_filter=BoardImages
// Counters: peak_MB is the process's resident high-water mark during the case, threads the
// process's threads when the case ends (the benchmark's own main thread included), slots the
// pictures that arrived.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <turbojpeg.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/owner_center/qr_import.h"
#include "app/textures.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// A field of /proc/self/status in its own unit (kB for sizes).
long status_field(const std::string& name) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// Starts a new high-water mark of the resident size (Linux 4.0 and later).
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// An 8192 x 8192 progressive JPEG of soft gradients (under a megabyte), as a photograph
// exported "for the web" would be.
std::string make_progressive_jpeg(int subsampling) {
  constexpr int side = 8192;
  std::vector<unsigned char> rgb(std::size_t(side) * side * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      unsigned char* p = &rgb[(std::size_t(y) * side + x) * 3];
      p[0] = static_cast<unsigned char>(x / 32);
      p[1] = static_cast<unsigned char>(y / 32);
      p[2] = static_cast<unsigned char>((x + y) / 64);
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  tjCompress2(tj, rgb.data(), side, 0, side, TJPF_RGB, &buf, &len, subsampling, 90, TJFLAG_PROGRESSIVE);
  std::string out(reinterpret_cast<char*>(buf), len);
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

// Stands in for the GPU the way llvmpipe does: an uploaded texture's pixels stay in memory.
TextureUploader keeping_uploader(std::shared_ptr<std::vector<image::RgbaImage>> kept) {
  return [kept](const image::RgbaImage& picture, gui::TextureFilter) {
    kept->push_back(picture);
    return std::optional(gui::Texture(picture.width, picture.height));
  };
}

BoardImages::Options board_options(std::shared_ptr<std::vector<image::RgbaImage>> kept) {
  BoardImages::Options options;
  options.screen = {1920, 1080};
  options.upload = keeping_uploader(std::move(kept));
  return options;
}

// Polls as the frame loop does (every 10 ms) until nothing loads or `at_most` passes.
void poll_while_loading(BoardImages& images, milliseconds at_most) {
  for (const auto until = steady_clock::now() + at_most; images.loading() > 0 && steady_clock::now() < until;) {
    images.poll();
    std::this_thread::sleep_for(milliseconds(10));
  }
  while (images.poll()) {
  }
}

void report(benchmark::State& state, std::size_t slots) {
  state.counters["peak_MB"] = double(status_field("VmHWM")) / 1024.0;
  state.counters["threads"] = double(status_field("Threads"));
  state.counters["slots"] = double(slots);
}

// The seven slots (background, logo, five payment pictures) each given one 8192 x 8192
// progressive JPEG file, loaded for a 1920 x 1080 board.
void BM_BoardImagesSevenProgressiveJpegs(benchmark::State& state) {
  const int subsampling = static_cast<int>(state.range(0));
  test::TempFolder dir;
  test::write_file(dir / "huge.jpg", make_progressive_jpeg(subsampling));
  state.counters["file_MB"] = double(fs::file_size(dir / "huge.jpg")) / 1e6;
  config::AppConfig c;
  c.branding.background_image = "huge.jpg";
  c.branding.logo_image = "huge.jpg";
  c.payments.enabled = true;
  for (const auto method : config::all_payment_methods) {
    auto& account = config::payment_account(c.payments, method);
    account = {true, "", "", "huge.jpg", std::nullopt};
  }
  for (auto _ : state) {
    auto kept = std::make_shared<std::vector<image::RgbaImage>>();
    reset_peak();
    const auto start = steady_clock::now();
    {
      BoardImages images(board_options(kept));
      images.start(c, dir / "config.toml");
      poll_while_loading(images, seconds(120));
      state.counters["seconds"] = duration<double>(steady_clock::now() - start).count();
      report(state, kept->size());
    }
  }
}
BENCHMARK(BM_BoardImagesSevenProgressiveJpegs)->Arg(TJSAMP_420)->Arg(TJSAMP_444)->Iterations(1)->Unit(benchmark::kSecond);

// One 8192 x 8192 progressive JPEG through the Owner Center's QR-image import.
void BM_BoardImagesQrImportOfAProgressiveJpeg(benchmark::State& state) {
  test::TempFolder dir;
  test::write_file(dir / "huge.jpg", make_progressive_jpeg(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    reset_peak();
    const auto result = owner::load_qr_image_data_uri(dir / "huge.jpg");
    state.counters["imported"] = result.ok();
    report(state, result.ok());
  }
}
BENCHMARK(BM_BoardImagesQrImportOfAProgressiveJpeg)->Arg(TJSAMP_420)->Arg(TJSAMP_444)->Iterations(1)->Unit(benchmark::kSecond);

// The background set to a path that is not a picture file (1: /dev/zero, 2: a FIFO nobody
// writes to) and the configuration reloaded ten times, 300 ms apart, then 3 s to settle.
void BM_BoardImagesSpecialFileReloads(benchmark::State& state) {
  test::TempFolder dir;
  std::string path = "/dev/zero";
  if (state.range(0) == 2) {
    path = (dir / "pipe").string();
    ::mkfifo(path.c_str(), 0600);
  }
  config::AppConfig c;
  c.branding.background_image = path;
  for (auto _ : state) {
    auto kept = std::make_shared<std::vector<image::RgbaImage>>();
    BoardImages images(board_options(kept));
    const long threads_before = status_field("Threads");
    reset_peak();
    for (int i = 0; i < 10; ++i) {
      images.start(c, dir / "config.toml");
      poll_while_loading(images, milliseconds(300));
    }
    poll_while_loading(images, seconds(3));
    report(state, kept->size());
    state.counters["threads_before"] = double(threads_before);
    state.counters["still_loading"] = double(images.loading());
  }
}
BENCHMARK(BM_BoardImagesSpecialFileReloads)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kavlon::app
