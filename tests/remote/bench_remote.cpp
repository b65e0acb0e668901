// Reading the largest configuration a sync reply may carry: five imported QR pictures of the
// largest size the import allows, as data URIs.
#include <benchmark/benchmark.h>

#include "base/base64.h"
#include "config/json_write.h"
#include "config/payment_links.h"
#include "remote/protocol.h"
#include "remote/received_config.h"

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

}  // namespace
}  // namespace kavlon::remote
