#pragma once
// A fake US ZIP-code service on 127.0.0.1 (plain HTTP, a port the system picks): one scripted
// reply for every "/us/{zip}", an optional stall, and the path and headers of each request.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/owner_center/zip_lookup.h"
#include "support/loopback_server.h"

namespace kavlon::owner::test {

class FakeZipService {
 public:
  struct Seen {
    std::string path;
    std::string accept;
    std::optional<std::string> user_agent;
  };

  FakeZipService() {
    server_.routes().Get(R"(/us/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.get_header_value("Accept"),
                         req.has_header("User-Agent") ? std::optional(req.get_header_value("User-Agent"))
                                                      : std::nullopt});
      }
      if (stall_ms_ > 0) server_.hold(std::chrono::milliseconds(stall_ms_.load()));
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.start();
  }
  FakeZipService(const FakeZipService&) = delete;
  FakeZipService& operator=(const FakeZipService&) = delete;

  // Where a lookup asks this service, with a short time-out for the tests.
  ZipLookupService service(std::chrono::milliseconds total_timeout = std::chrono::seconds(10)) const {
    return {server_.origin(), total_timeout};
  }
  void reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  void stall(std::chrono::milliseconds ms) { stall_ms_ = static_cast<int>(ms.count()); }
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "{}";
  std::vector<Seen> seen_;
  std::atomic<int> stall_ms_{0};
  kavlon::test::LoopbackServer server_;  // last: stopped before what its handler uses
};

// Waits (bounded) for a job's one message; none when it did not come within `limit`.
template <class T>
std::optional<T> wait_for_message(Receiver<T>& rx, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto got = rx.recv_timeout(limit);
  if (!got) return std::nullopt;
  return std::move(got).value();
}

// The same for a job, looked at without waiting until its message arrives.
template <class T>
std::optional<T> wait_for_message(Job<T>& job, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto got = job.try_recv();
    if (got) return std::move(got).value();
    if (got.error() == RecvError::Disconnected || std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace kavlon::owner::test
