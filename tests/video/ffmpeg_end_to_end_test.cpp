// The inline video against the real ffmpeg: a short HLS stream made here, served on loopback.

#include <gtest/gtest.h>

#include <set>

#include "base/child_process.h"
#include "video/inline_video.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;

TEST(InlineVideoWithFfmpeg, HlsStreamBecomesDecodedFramesOfTheTunedSize) {
  test::TempFolder folder;
  // Three seconds of the test pattern, 320 x 180 at 10 frames per second, in 1 s segments.
  const std::string failed = test::make_test_hls(folder.path(), 3);
  ASSERT_TRUE(failed.empty()) << failed;

  test::LoopbackServer server;
  ASSERT_TRUE(server.routes().set_mount_point("/", folder.path().string()));
  server.start();

  config::ExperimentalConfig e;
  e.web_embed_url = server.origin() + "/live.m3u8";
  e.web_embed_kind = config::WebEmbedKind::iframe;
  InlineVideo video;
  const auto now = Clock::now();
  LivePanelView view;
  ASSERT_TRUE(test::eventually(
      [&] {
        view = video.tick(now, e, true);
        return view.frame != nullptr;
      },
      60s))
      << view.status.value_or("-") << " / " << view.last_error.value_or("-");

  // Scaled to the default tuning's 640 pixels wide, the height keeping the picture's shape.
  EXPECT_EQ(view.frame->width, 640u);
  EXPECT_EQ(view.frame->height, 360u);
  ASSERT_EQ(view.frame->pixels.size(), 640u * 360 * 4);
  // The test pattern is colourful: far from one flat colour.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < view.frame->pixels.size(); i += 4 * 97) {
    colours.insert(view.frame->pixels[i] << 16 | view.frame->pixels[i + 1] << 8 | view.frame->pixels[i + 2]);
  }
  EXPECT_GT(colours.size(), 20u);

  // The stream is short: it ends, and the picture stays through the wait for the next run.
  ASSERT_TRUE(test::eventually(
      [&] {
        view = video.tick(now, e, true);
        return !video.live();
      },
      60s));
  EXPECT_TRUE(view.frame);
  EXPECT_EQ(view.status, "Inline stream: reconnecting in 10s");
  EXPECT_EQ(view.last_error, std::string(kStreamEndedText));
}

}  // namespace
}  // namespace kavlon::video
