#include "video/external_player.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "video/web_address.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using config::WebEmbedKind;
using Args = std::vector<std::string>;

const std::string kStream = "https://cdn.example/live/index.m3u8";

// Pins the order of preference, mpv, then vlc, then xdg-open, by removing the front program from
// one group of cases to the next.
TEST(ExternalPlayer, FirstProgramThatStartsWins) {
  struct Case {
    std::vector<std::string> installed;
    bool muted;
    std::string program;  // the one expected to be started
    Args args;
    std::string message;
  };
  // Muting is spelled differently for each program: `--mute=yes` for mpv, `--volume=0` for vlc,
  // and nothing for the browser, which gets the address alone. For mpv the `--` ends the options,
  // so the address after it cannot be read as one.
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
    auto launch = launch_native_embed(kStream, WebEmbedKind::iframe, c.muted);
    EXPECT_TRUE(launch.outcome.ok) << c.program;
    EXPECT_EQ(launch.outcome.message, c.message);
    // The handle is used on the next line. Waiting there lets the script finish recording its call
    // before the record is read.
    ASSERT_TRUE(launch.program);
    (void)launch.program->wait();
    ASSERT_EQ(shims.calls(c.program).size(), 1u) << c.program;
    EXPECT_EQ(shims.calls(c.program)[0], c.args);
    // A later choice must stay untouched once an earlier one has started.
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
  // Runs the launch and lets the started program finish its call.
  auto launch = [](std::string_view url, bool muted) {
    auto started = launch_native_embed(url, WebEmbedKind::iframe, muted);
    if (started.program) (void)started.program->wait();
    return started.outcome;
  };
  // The Kotel page resolves to its playlist, but without a player the page itself is opened.
  auto outcome = launch(config::services::kotel_url, true);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.message, "Opened in system browser");
  // A video-site link with yt-dlp missing: the resolution fails, the page opens in the browser.
  outcome = launch("https://youtu.be/abcdefghijk", true);
  EXPECT_EQ(outcome.message, "Opened in system browser");
  ASSERT_EQ(shims.calls("xdg-open").size(), 2u);
  EXPECT_EQ(shims.calls("xdg-open")[0], (Args{std::string(config::services::kotel_url)}));
  EXPECT_EQ(shims.calls("xdg-open")[1], (Args{"https://youtu.be/abcdefghijk"}));

  // With mpv there, the Kotel page plays its fixed playlist.
  shims.add("mpv", "exit 0");
  // The same address as in the first launch; only the newly added mpv changes the result.
  outcome = launch(config::services::kotel_url, false);
  EXPECT_EQ(outcome.message, "Opened in mpv/vlc using direct HLS stream");
  ASSERT_EQ(shims.calls("mpv").size(), 1u);
  // The address is the last argument, after the options, so `back()` picks it out whatever options
  // come before.
  EXPECT_EQ(shims.calls("mpv")[0].back(), config::services::kotel_playlist_url);
}

// First no program exists, and the error reported is that of xdg-open, the last one tried. Then
// all three are present, so a refused address cannot be mistaken for a missing program.
TEST(ExternalPlayer, NothingStartsIsAnErrorAndOddAddressesReachNoProgram) {
  test::ShimPrograms shims;
  auto launch = launch_native_embed(kStream, WebEmbedKind::iframe, true);
  EXPECT_FALSE(launch.outcome.ok);
  EXPECT_EQ(launch.outcome.message, "xdg-open failed: No such file or directory");
  EXPECT_FALSE(launch.program);

  for (const char* name : {"mpv", "vlc", "xdg-open"}) shims.add(name, "exit 0");
  // The first address ends like a playlist but begins like an option; the others are an option
  // with a value and two schemes that are not web ones.
  for (const char* odd : {"--help.m3u8", "-o /tmp/x", "file:///etc/passwd", "javascript:alert(1)"}) {
    launch = launch_native_embed(odd, WebEmbedKind::iframe, true);
    EXPECT_FALSE(launch.outcome.ok) << odd;
    EXPECT_EQ(launch.outcome.message, kNotWebAddressText) << odd;
  }
  for (const char* name : {"mpv", "vlc", "xdg-open"}) EXPECT_TRUE(shims.calls(name).empty()) << name;
}

// The pid a stand-in wrote to `file`, once it is there.
pid_t written_pid(const std::filesystem::path& file) {
  std::string text;
  // The shell creates the file before echo fills it, so the wait is for text and not just for the
  // file to exist.
  EXPECT_TRUE(test::eventually([&] { return !(text = test::read_file(file)).empty(); })) << file;
  return text.empty() ? -1 : static_cast<pid_t>(std::stoi(text));
}

TEST(ExternalPlayer, LaunchRunsInTheBackgroundAndThePlayerEndsWithItsOwner) {
  test::ShimPrograms shims;
  const auto pid_file = shims.folder() / "mpv.pid";
  // exec keeps the shell's pid for the sleep, so the pid written is that of the long-running
  // process itself.
  shims.add("mpv", "echo $$ > '" + pid_file.string() + "'; exec /bin/sleep 60");
  // Declared outside the block so that the process can still be looked up after its owner is
  // destroyed.
  pid_t player = -1;
  {
    JobOwner jobs;
    auto rx = start_external_launch(jobs, kStream, WebEmbedKind::iframe, true);
    auto outcome = rx.recv_timeout(std::chrono::seconds(20));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->message, "Opened in mpv/vlc using direct HLS stream");
    player = written_pid(pid_file);
    EXPECT_EQ(::kill(player, 0), 0) << "the player runs while its owner lives";
  }
  // The owner is gone, and the player with it (killed and reaped: no such process any more).
  EXPECT_NE(::kill(player, 0), 0);
}

// The counterpart to the test above: xdg-open hands over to a browser and exits, and that browser
// must be left running.
TEST(ExternalPlayer, BrowserStartedByTheOpenerOutlivesTheOpener) {
  test::ShimPrograms shims;
  const auto pid_file = shims.folder() / "browser.pid";
  // `$!` is the pid of the background sleep, which plays the browser; the script itself ends at
  // once.
  shims.add("xdg-open", "/bin/sleep 60 & echo $! > '" + pid_file.string() + "'; exit 0");
  auto launch = launch_native_embed("https://www.example.org/", WebEmbedKind::iframe, true);
  EXPECT_EQ(launch.outcome.message, "Opened in system browser");
  ASSERT_TRUE(launch.program);
  (void)launch.program->wait();
  // Read after the opener has been waited for, so the check below concerns a process whose parent
  // has already ended.
  const pid_t browser = written_pid(pid_file);
  EXPECT_EQ(::kill(browser, 0), 0) << "the browser ended with xdg-open";
  ::kill(browser, SIGKILL);
}

}  // namespace
}  // namespace kavlon::video
