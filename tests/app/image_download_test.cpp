/*
 * Fetches pictures over real HTTP from a small loopback server and checks the three ways a
 * download can go wrong: too large, not a usable picture, too slow. The first tests run load_image
 * from URL to decoded picture or logged warning; the last calls load_image_download alone, so that
 * its time limits can be set short. Each test starts its own server, and a LogCapture set up
 * before the load tells which step refused it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/image_source.h"
#include "image_fixtures.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

// A server on 127.0.0.1 with a few fixed answers.
class LocalServer {
 public:
  LocalServer() {
    // Filled before start(), so that no handler can read it half made.
    png_ = as_text(test::make_png(4, 3, 10, 20, 30));
    httplib::Server& routes = server_.routes();
    routes.Get("/exact.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(padded(kMaxImageBytes), "image/png");
    });
    routes.Get("/over.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(padded(kMaxImageBytes + 1), "image/png");
    });
    routes.Get("/anim.gif", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(test::kGif.begin(), test::kGif.end()), "image/gif");
    });
    // Stalls until the test is over: the client's own time-out must end the download.
    routes.Get("/stall.png", [this](const httplib::Request&, httplib::Response& res) {
      server_.hold(seconds(20));
      res.set_content("late", "image/png");
    });
    server_.start();
  }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  static std::string as_text(const test::Bytes& b) { return std::string(b.begin(), b.end()); }
  // The PNG followed by filler after its end chunk, which decoders ignore.
  std::string padded(std::size_t size) const {
    std::string s = png_;
    s.resize(size, '\0');
    return s;
  }
  std::string png_;
  test::LoopbackServer server_;  // last: stopped before what its handlers read goes away
};

TEST(ImageDownload, EightMegabytesExactlyIsDecoded) {
  LocalServer server;
  test::LogCapture log;
  // A PNG padded right up to the limit must pass both the size check and the decoder.
  const auto image = load_image("background", server.url("/exact.png"), "config.toml");
  ASSERT_TRUE(image) << log.text();
  EXPECT_EQ(image->width, 4u);
  EXPECT_EQ(log.text(), "");
}

TEST(ImageDownload, OneByteOverIsRefused) {
  LocalServer server;
  test::LogCapture log;
  EXPECT_FALSE(load_image("background", server.url("/over.png"), "config.toml"));
  // The warning names the download, not the decoding: the size limit acts before any decoder sees
  // the bytes.
  EXPECT_NE(log.text().find("WARN failed downloading image " + server.url("/over.png") +
                            ": image exceeds the 8 MB limit"),
            std::string::npos)
      << log.text();
}

TEST(ImageDownload, GifAndMissingAreRefused) {
  LocalServer server;
  test::LogCapture log;
  // The GIF arrives intact and fails in decoding, so its warning names the picture, "logo". The
  // path without a route gets a 404 and fails earlier, so its warning names the URL.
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
  // Both limits are under a second and the handler asks for a hold of 20, so ending within 2.5 s
  // means the client gave up by itself.
  EXPECT_LT(took, milliseconds(2500));
  // The frame loop's own bounds.
  EXPECT_EQ(DownloadTimeouts{}.connect, seconds(10));
  EXPECT_EQ(DownloadTimeouts{}.total, seconds(30));
}

}  // namespace
}  // namespace kavlon::app
