#pragma once
// A fake weather service on 127.0.0.1 for the client and ticker tests: fixed replies per path,
// a record of every request's path and headers, and an optional stall.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Reply reply{404, "{}"};
      {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, req.get_header_value("User-Agent"), req.get_header_value("Accept")});
        if (auto it = replies_.find(req.path); it != replies_.end()) reply = it->second;
      }
      for (int i = 0; i < stall_ms_.load() / 10 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = reply.status;
      res.set_content(reply.body, "application/geo+json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeNws() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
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
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Seen> seen_;
  std::atomic<int> stall_ms_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace kavlon::weather::testing_support
