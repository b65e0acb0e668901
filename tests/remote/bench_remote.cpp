// Reading the largest configuration a sync reply may carry: five imported QR pictures of the
// largest size the import allows, as data URIs.
#include <benchmark/benchmark.h>

#include "base/base64.h"
#include "config/json_write.h"
#include "config/payment_links.h"
#include "remote/protocol.h"
#include "remote/received_config.h"
#include "remote/screenshot_upload.h"

namespace kavlon::remote {
namespace {

std::string largest_sync_reply() {
  config::AppConfig c;
  const std::string picture = "data:image/png;base64," +
                              base64_encode(std::string(config::max_imported_qr_image_bytes, '\x5a'));
  for (auto* account : {&c.payments.zelle, &c.payments.cash_app, &c.payments.venmo, &c.payments.paypal,
                        &c.payments.custom}) {
    account->qr_image_data = picture;
  }
  nlohmann::json reply = {{"commands", nlohmann::json::array()},
                          {"config", {{"revision", 7}, {"value", config::to_json_value(c)}}}};
  return config::to_json_text(reply);
}

void BM_ReadLargestSyncReply(benchmark::State& state) {
  const std::string body = largest_sync_reply();
  for (auto _ : state) {
    auto reply = read_v2_sync_response(body);
    auto received = decode_remote_config(reply->config->revision, std::move(reply->config->value));
    benchmark::DoNotOptimize(received);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["body_MiB"] = static_cast<double>(body.size()) / (1 << 20);
}
BENCHMARK(BM_ReadLargestSyncReply)->Unit(benchmark::kMillisecond);

// A full-HD window: smooth colour bands (range 0), or the same with noise in the low three bits
// of every channel, as a photographic background gives (range 1).
void BM_EncodeScreenshot(benchmark::State& state) {
  const bool noisy = state.range(0) == 1;
  ScreenImage image{1920, 1080, std::vector<std::uint8_t>(1920 * 1080 * 4)};
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < image.rgba.size(); ++i) {
    const std::size_t pixel = i / 4;
    std::uint8_t value = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((pixel % 1920) / 8 + (pixel / 1920) / 5 + i % 4 * 40);
    if (noisy && i % 4 != 3) value ^= static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 29);
    image.rgba[i] = value;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = encode_screenshot_png(image);
    bytes = png ? png->size() : 0;
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_EncodeScreenshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::remote
