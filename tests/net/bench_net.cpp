// How long a request asked to stop takes to end: the stop of a replaced picture or a closing
// board, against a server that never answers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

#include "net/http.h"
#include "support/loopback_server.h"

namespace kavlon::net {
namespace {

using namespace std::chrono_literals;

void BM_StopAStalledRequest(benchmark::State& state) {
  test::LoopbackServer server;
  server.routes().Get("/stall", [&server](const httplib::Request&, httplib::Response& res) {
    server.hold(3s);
    res.set_content("late", "text/plain");
  });
  server.start();
  for (auto _ : state) {
    std::stop_source stop;
    HttpRequest request;
    request.url = server.url("/stall");
    request.total_timeout = 30s;
    request.stop = stop.get_token();
    std::thread client([&request] { benchmark::DoNotOptimize(http_send(request)); });
    // Connected, sent, and waiting for the answer by now.
    std::this_thread::sleep_for(150ms);
    const auto asked = std::chrono::steady_clock::now();
    stop.request_stop();
    client.join();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
  }
}
BENCHMARK(BM_StopAStalledRequest)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlon::net
