#pragma once
// A fake US ZIP-code service on 127.0.0.1 (plain HTTP, a port the system picks): one scripted
// reply for every "/us/{zip}", an optional stall, and the path and headers of each request.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/owner_center/zip_lookup.h"

namespace kavlon::owner::test {

class FakeZipService {
 public:
  struct Seen {
    std::string path;
    std::string accept;
    std::optional<std::string> user_agent;
  };

  FakeZipService() {
    // The service is on loopback; a proxy from the environment must not take the requests.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
      ::unsetenv(name);
    }
    server_.Get(R"(/us/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.get_header_value("Accept"),
                         req.has_header("User-Agent") ? std::optional(req.get_header_value("User-Agent"))
                                                      : std::nullopt});
      }
      // Stalls in small steps so the server can stop.
      for (int i = 0; i < stall_ms_.load() / 10 && !stopping_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeZipService() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  FakeZipService(const FakeZipService&) = delete;
  FakeZipService& operator=(const FakeZipService&) = delete;

  // Where a lookup asks this service, with a short time-out for the tests.
  ZipLookupService service(std::chrono::milliseconds total_timeout = std::chrono::seconds(10)) const {
    return {"http://127.0.0.1:" + std::to_string(port_), total_timeout};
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
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "{}";
  std::vector<Seen> seen_;
  std::atomic<int> stall_ms_{0};
  std::atomic<bool> stopping_{false};
};

// Waits (bounded) for a job's one message; none when it did not come within `limit`.
template <class T>
std::optional<T> wait_for_message(Receiver<T>& rx, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto got = rx.recv_timeout(limit);
  if (!got) return std::nullopt;
  return std::move(got).value();
}

}  // namespace kavlon::owner::test
