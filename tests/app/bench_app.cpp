/*
 * Times one frame's application update, the making of a payment QR image, and picture decoding at
 * small and very large sizes. Pictures are encoded before the timed loops, so only decoding is
 * measured, and the large PNG is built once and shared by two cases. DoNotOptimize keeps the
 * compiler from dropping results that nothing reads.
 */
#include <benchmark/benchmark.h>

#include "image/image_decode.h"
#include "app/kavlon_app.h"
#include "app/qr_image.h"
#include "data/sample_provider.h"
#include "image_fixtures.h"

namespace kavlon::app {
namespace {

// The frame loop's own work between two paced frames, painter and GPU left out: effective
// time, the once-a-second data build (amortised), alarm, impressions, keys.
void BM_FrameUpdateWithoutPainting(benchmark::State& state) {
  // The provider factory ignores its arguments and returns sample data, so the timing does not
  // depend on a real data source.
  AppHooks hooks;
  hooks.make_provider = [](const config::AppConfig&, const std::filesystem::path&) {
    return std::make_unique<data::SampleProvider>();
  };
  config::AppConfig cfg;
  cfg.sample_mode = true;
  KavlonApp app(cfg, "/nonexistent/config.toml", hooks);
  auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  for (auto _ : state) {
    FrameInput in;
    // Time is simulated, with no sleeping: each iteration moves the clock 50 ms, so 20 iterations
    // make one second and each bears about a twentieth of the once-a-second work.
    now += std::chrono::milliseconds(50);
    in.now_utc = now;
    app.update(in);
    app.end_frame();
  }
}
BENCHMARK(BM_FrameUpdateWithoutPainting);

void BM_QrImageOfAPaymentLink(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute_qr_image("https://venmo.com/u/Crown-Heights-Shul?txn=pay&note=donation"));
  }
}
BENCHMARK(BM_QrImageOfAPaymentLink);

void BM_DecodePng512(benchmark::State& state) {
  const auto png = test::make_png(512, 512, 10, 20, 30);
  for (auto _ : state) benchmark::DoNotOptimize(image::color_image_from_bytes(png));
}
BENCHMARK(BM_DecodePng512);

void BM_DecodeJpeg512(benchmark::State& state) {
  const auto jpeg = test::make_jpeg(512, 512, 10, 20, 30);
  for (auto _ : state) benchmark::DoNotOptimize(image::color_image_from_bytes(jpeg));
}
BENCHMARK(BM_DecodeJpeg512);

// An 8192 x 8192 picture (about 200 KB as PNG) shrunk while it decodes, on a worker: to a
// 1080p board's background (box filter), and to a payment slot (nearest).
const test::Bytes& huge_png() {
  // Built on the first call only; callers fetch it before their loops so that this cost stays out
  // of the timings. Every row is alike, with a single colour edge at x = 4096.
  static const test::Bytes png = test::make_png_rows(
      8192, 8192, PNG_COLOR_TYPE_RGB, 8, false,
      [](std::uint32_t x, std::uint32_t) {
        return x < 4096 ? std::array<std::uint16_t, 4>{0xC800, 0x1E00, 0x1E00, 0xFFFF}
                        : std::array<std::uint16_t, 4>{0x1400, 0x2800, 0xA000, 0xFFFF};
      },
      true);
  return png;
}

void BM_DecodePng8192ToTheBackground(benchmark::State& state) {
  const test::Bytes& png = huge_png();
  // No filter is named, so the default applies, while the payment slot case asks for nearest. The
  // height shrinks the most, 8192 / 1072 or about 7.6 times.
  for (auto _ : state) benchmark::DoNotOptimize(image::color_image_from_bytes(png, {}, {1912, 1072, false}));
}
BENCHMARK(BM_DecodePng8192ToTheBackground)->Unit(benchmark::kMillisecond);

void BM_DecodePng8192ToAPaymentSlot(benchmark::State& state) {
  const test::Bytes& png = huge_png();
  for (auto _ : state) {
    benchmark::DoNotOptimize(image::color_image_from_bytes(png, {}, {430, 360, true, image::ScaleFilter::nearest}));
  }
}
BENCHMARK(BM_DecodePng8192ToAPaymentSlot)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg8192ToTheBackground(benchmark::State& state) {
  // The library may call this function several times to settle on an iteration count; static makes
  // the costly encoding happen once.
  static const test::Bytes jpeg = test::make_jpeg(8192, 8192, 200, 30, 30);
  for (auto _ : state) benchmark::DoNotOptimize(image::color_image_from_bytes(jpeg, {}, {1912, 1072, false}));
}
BENCHMARK(BM_DecodeJpeg8192ToTheBackground)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::app
