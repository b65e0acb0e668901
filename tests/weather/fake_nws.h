#pragma once
// A fake weather service on 127.0.0.1 for the client and ticker tests: fixed replies per path,
// a record of every request's path and headers, and an optional stall. A request still stalled
// when the fake goes away fails (503), so no late forecast arrives after a test.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace kavlon::weather::testing_support {

class FakeNws {
 public:
  struct Reply {
    int status = 200;
    std::string body;
  };
  struct Seen {
    std::string path;
    std::string user_agent;
    std::string accept;
  };

  FakeNws() {
    server_.routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Reply reply{404, "{}"};
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.get_header_value("User-Agent"), req.get_header_value("Accept")});
        if (auto it = replies_.find(req.path); it != replies_.end()) reply = it->second;
      }
      if (stall_ms_ > 0 && server_.hold(std::chrono::milliseconds(stall_ms_.load()))) reply = {503, "{}"};
      res.status = reply.status;
      res.set_content(reply.body, "application/geo+json");
    });
    server_.start();
  }

  std::string origin() const { return server_.origin(); }
  void set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  void stall(std::chrono::milliseconds ms) { stall_ms_ = static_cast<int>(ms.count()); }
  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Points, forecast and hourly replies for the default location, the last two given.
  void serve(const std::string& forecast_json, const std::string& hourly_json,
             const std::string& points_path = "/points/40.7128,-74.006") {
    set(points_path, {200, R"({"properties":{"forecast":")" + origin() + R"(/gridpoints/OKX/33,35/forecast",)"
                               R"("forecastHourly":")" + origin() + R"(/gridpoints/OKX/33,35/forecast/hourly"}})"});
    set("/gridpoints/OKX/33,35/forecast", {200, forecast_json});
    set("/gridpoints/OKX/33,35/forecast/hourly", {200, hourly_json});
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Seen> seen_;
  std::atomic<int> stall_ms_{0};
  test::LoopbackServer server_;  // last: stopped before what its handler reads goes away
};

}  // namespace kavlon::weather::testing_support
