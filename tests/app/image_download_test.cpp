#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "app/image_source.h"
#include "image_fixtures.h"
#include "support/log_capture.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

// A server on 127.0.0.1 with a few fixed answers.
class LocalServer {
 public:
  LocalServer() {
    png_ = as_text(test::make_png(4, 3, 10, 20, 30));
    server_.Get("/exact.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(padded(kMaxImageDownloadBytes), "image/png");
    });
    server_.Get("/over.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(padded(kMaxImageDownloadBytes + 1), "image/png");
    });
    server_.Get("/anim.gif", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(test::kGif.begin(), test::kGif.end()), "image/gif");
    });
    server_.Get("/stall.png", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(seconds(3));
      res.set_content("late", "image/png");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(milliseconds(1));
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static std::string as_text(const test::Bytes& b) { return std::string(b.begin(), b.end()); }
  // The PNG followed by filler after its end chunk, which decoders ignore.
  std::string padded(std::size_t size) const {
    std::string s = png_;
    s.resize(size, '\0');
    return s;
  }
  httplib::Server server_;
  std::string png_;
  int port_ = 0;
  std::thread thread_;
};

TEST(ImageDownload, EightMegabytesExactlyIsDecoded) {
  LocalServer server;
  test::LogCapture log;
  const auto image = load_image("background", server.url("/exact.png"), "config.toml");
  ASSERT_TRUE(image) << log.text();
  EXPECT_EQ(image->width, 4u);
  EXPECT_EQ(log.text(), "");
}

TEST(ImageDownload, OneByteOverIsRefused) {
  LocalServer server;
  test::LogCapture log;
  EXPECT_FALSE(load_image("background", server.url("/over.png"), "config.toml"));
  EXPECT_NE(log.text().find("WARN failed downloading image " + server.url("/over.png") +
                            ": image exceeds the 8 MB limit"),
            std::string::npos)
      << log.text();
}

TEST(ImageDownload, GifAndMissingAreRefused) {
  LocalServer server;
  test::LogCapture log;
  EXPECT_FALSE(load_image("logo", server.url("/anim.gif"), "config.toml"));
  EXPECT_FALSE(load_image("logo", server.url("/missing.png"), "config.toml"));
  const auto text = log.text();
  EXPECT_NE(text.find("WARN failed decoding image logo: "), std::string::npos) << text;
  EXPECT_NE(text.find("WARN failed downloading image " + server.url("/missing.png") + ": "), std::string::npos)
      << text;
  EXPECT_NE(text.find("404"), std::string::npos) << text;
}

TEST(ImageDownload, StalledServerIsBoundedByTheTotalTimeout) {
  LocalServer server;
  const auto start = steady_clock::now();
  const auto body = load_image_download(server.url("/stall.png"), {milliseconds(500), milliseconds(800)});
  const auto took = steady_clock::now() - start;
  EXPECT_FALSE(body.ok());
  EXPECT_LT(took, milliseconds(2500));
  // The frame loop's own bounds.
  EXPECT_EQ(DownloadTimeouts{}.connect, seconds(10));
  EXPECT_EQ(DownloadTimeouts{}.total, seconds(30));
}

}  // namespace
}  // namespace kavlon::app
