#include "video/external_player.h"

#include <gtest/gtest.h>

#include "video/web_address.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using config::WebEmbedKind;
using Args = std::vector<std::string>;

const std::string kStream = "https://cdn.example/live/index.m3u8";

TEST(ExternalPlayer, FirstProgramThatStartsWins) {
  struct Case {
    std::vector<std::string> installed;
    bool muted;
    std::string program;  // the one expected to be started
    Args args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"mpv", "vlc", "xdg-open"}, true, "mpv",
       {"--force-window=yes", "--really-quiet", "--title=Kavlon 770 Live", "--mute=yes", "--", kStream},
       "Opened in mpv/vlc using direct HLS stream"},
      {{"mpv", "vlc", "xdg-open"}, false, "mpv",
       {"--force-window=yes", "--really-quiet", "--title=Kavlon 770 Live", "--", kStream},
       "Opened in mpv/vlc using direct HLS stream"},
      {{"vlc", "xdg-open"}, true, "vlc", {"--volume=0", kStream}, "Opened in mpv/vlc using direct HLS stream"},
      {{"vlc", "xdg-open"}, false, "vlc", {kStream}, "Opened in mpv/vlc using direct HLS stream"},
      {{"xdg-open"}, true, "xdg-open", {kStream}, "Opened in system browser"},
  };
  for (const Case& c : cases) {
    test::ShimPrograms shims;
    for (const auto& name : c.installed) shims.add(name, "exit 0");
    const auto outcome = launch_native_embed(kStream, WebEmbedKind::iframe, c.muted);
    EXPECT_TRUE(outcome.ok) << c.program;
    EXPECT_EQ(outcome.message, c.message);
    ASSERT_TRUE(test::eventually([&] { return shims.calls(c.program).size() == 1; })) << c.program;
    EXPECT_EQ(shims.calls(c.program)[0], c.args);
    for (const auto& name : c.installed) {
      if (name != c.program) {
        EXPECT_TRUE(shims.calls(name).empty()) << name << " started too";
      }
    }
  }
}

TEST(ExternalPlayer, BrowserGetsTheConfiguredAddressNotTheStream) {
  test::ShimPrograms shims;
  shims.add("xdg-open", "exit 0");
  // The Kotel page resolves to its playlist, but without a player the page itself is opened.
  auto outcome = launch_native_embed(config::services::kotel_url, WebEmbedKind::iframe, true);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.message, "Opened in system browser");
  // A video-site link with yt-dlp missing: the resolution fails, the page opens in the browser.
  outcome = launch_native_embed("https://youtu.be/abcdefghijk", WebEmbedKind::iframe, true);
  EXPECT_EQ(outcome.message, "Opened in system browser");
  ASSERT_TRUE(test::eventually([&] { return shims.calls("xdg-open").size() == 2; }));
  EXPECT_EQ(shims.calls("xdg-open")[0], (Args{std::string(config::services::kotel_url)}));
  EXPECT_EQ(shims.calls("xdg-open")[1], (Args{"https://youtu.be/abcdefghijk"}));

  // With mpv there, the Kotel page plays its fixed playlist.
  shims.add("mpv", "exit 0");
  outcome = launch_native_embed(config::services::kotel_url, WebEmbedKind::iframe, false);
  EXPECT_EQ(outcome.message, "Opened in mpv/vlc using direct HLS stream");
  ASSERT_TRUE(test::eventually([&] { return shims.calls("mpv").size() == 1; }));
  EXPECT_EQ(shims.calls("mpv")[0].back(), config::services::kotel_playlist_url);
}

TEST(ExternalPlayer, NothingStartsIsAnErrorAndOddAddressesReachNoProgram) {
  test::ShimPrograms shims;
  auto outcome = launch_native_embed(kStream, WebEmbedKind::iframe, true);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message, "xdg-open failed: No such file or directory");

  for (const char* name : {"mpv", "vlc", "xdg-open"}) shims.add(name, "exit 0");
  for (const char* odd : {"--help.m3u8", "-o /tmp/x", "file:///etc/passwd", "javascript:alert(1)"}) {
    outcome = launch_native_embed(odd, WebEmbedKind::iframe, true);
    EXPECT_FALSE(outcome.ok) << odd;
    EXPECT_EQ(outcome.message, kNotWebAddressText) << odd;
  }
  for (const char* name : {"mpv", "vlc", "xdg-open"}) EXPECT_TRUE(shims.calls(name).empty()) << name;
}

TEST(ExternalPlayer, LaunchRunsInTheBackground) {
  test::ShimPrograms shims;
  shims.add("xdg-open", "exit 0");
  auto rx = start_external_launch("https://www.example.org/", WebEmbedKind::iframe, true);
  auto outcome = rx.recv_timeout(std::chrono::seconds(20));
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->ok);
  EXPECT_EQ(outcome->message, "Opened in system browser");
}

}  // namespace
}  // namespace kavlon::video
