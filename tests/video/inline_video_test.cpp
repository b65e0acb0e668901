#include "video/inline_video.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <turbojpeg.h>

#include <atomic>
#include <thread>

#include "support/log_capture.h"
#include "video/web_address.h"
#include "support/stream_fixtures.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;
using config::ExperimentalConfig;
using test::eventually;

ExperimentalConfig stream_at(std::string url) {
  ExperimentalConfig e;
  e.web_embed_url = std::move(url);
  e.web_embed_kind = config::WebEmbedKind::iframe;
  return e;
}

// A small JPEG file of one colour, as ffmpeg's MJPEG encoder would write it.
std::string solid_jpeg(int w, int h) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 90);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 80, 0);
  std::string bytes(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(tj);
  return bytes;
}

constexpr const char* kProbeOk = "[ \"$1\" = -version ] && exit 0\n";

// Ticks the engine (panel shown) at the fixed time `now` until `done` holds for its view.
LivePanelView tick_until(InlineVideo& video, Clock::time_point now, const ExperimentalConfig& e,
                         const std::function<bool(const LivePanelView&)>& done) {
  LivePanelView view;
  EXPECT_TRUE(eventually([&] {
    view = video.tick(now, e, true);
    return done(view);
  })) << "status: " << view.status.value_or("-") << " error: " << view.last_error.value_or("-");
  return view;
}

bool waiting_for_retry(const LivePanelView& v) {
  return v.status && v.status->starts_with("Inline stream: reconnecting");
}

TEST(InlineVideo, MissingFfmpegBacksOffFromTenSecondsToFiveMinutes) {
  test::ShimPrograms shims;  // nothing on PATH
  test::LogCapture log;
  InlineVideo video;
  const auto e = stream_at("https://a.example/live.m3u8");
  auto now = Clock::time_point{} + 1000s;

  for (int delay : {10, 20, 40, 80, 160, 300, 300}) {
    const auto view = tick_until(video, now, e, waiting_for_retry);
    EXPECT_EQ(view.status, "Inline stream: reconnecting in " + std::to_string(delay) + "s");
    EXPECT_EQ(view.last_error, std::string(kFfmpegMissingText));
    EXPECT_FALSE(view.frame);
    ASSERT_TRUE(video.retry_at());
    EXPECT_EQ(*video.retry_at() - now, std::chrono::seconds(delay));
    EXPECT_EQ(view.repaint_after, 1000ms);
    // Nothing starts before the retry is due.
    EXPECT_FALSE(video.tick(*video.retry_at() - 1ms, e, true).status == std::string(kResolvingStatusText));
    now = *video.retry_at();
  }
  EXPECT_NE(log.text().find("inline video unavailable; retry scheduled retry_seconds=300"), std::string::npos)
      << log.text();
}

TEST(InlineVideo, FfmpegGetsTheDefaultTuningAndAFailureIsReported) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", std::string(kProbeOk) + "exit 1");
  InlineVideo video;
  auto e = stream_at("https://cdn.example/live/index.m3u8");
  const auto now = Clock::time_point{} + 1000s;

  const auto view = tick_until(video, now, e, waiting_for_retry);
  EXPECT_EQ(view.status, "Inline stream: reconnecting in 10s");
  EXPECT_EQ(view.last_error, "ffmpeg exited with status 1");
  const auto calls = shims.calls("ffmpeg");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"-version"}));
  EXPECT_EQ(calls[1], (std::vector<std::string>{
                          "-hide_banner", "-loglevel", "error", "-nostdin", "-fflags", "nobuffer", "-flags",
                          "low_delay", "-reconnect", "1", "-reconnect_streamed", "1", "-reconnect_delay_max", "2",
                          "-rw_timeout", "10000000", "-i", "https://cdn.example/live/index.m3u8", "-an", "-vf", "fps=8,scale=640:-2", "-f",
                          "image2pipe", "-vcodec", "mjpeg", "-q:v", "8", "pipe:1"}));
}

TEST(InlineVideo, AddressesThatAreNotWebAddressesNeverReachFfmpeg) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", std::string(kProbeOk) + "exit 0");
  for (const char* url : {"-f lavfi -i x.m3u8", "file:///etc/passwd.m3u8", "concat:a.m3u8|b.m3u8"}) {
    InlineVideo video;
    const auto view = tick_until(video, Clock::now(), stream_at(url), waiting_for_retry);
    EXPECT_EQ(view.last_error, std::string(kNotWebAddressText)) << url;
  }
  for (const auto& call : shims.calls("ffmpeg")) EXPECT_EQ(call, (std::vector<std::string>{"-version"}));
}

TEST(InlineVideo, FramesShowKeepTheirPictureAfterTheEndAndResetTheBackOff) {
  test::ShimPrograms shims;
  const auto frame_file = shims.folder() / "frame.jpg";
  test::write_file(frame_file, solid_jpeg(32, 16));
  InlineVideo video;
  const auto e = stream_at("https://cdn.example/a.m3u8");
  auto now = Clock::time_point{} + 1000s;

  // Two failed runs first: 10 s, then 20 s.
  shims.add("ffmpeg", std::string(kProbeOk) + "exit 1");
  tick_until(video, now, e, waiting_for_retry);
  now = *video.retry_at();
  auto view = tick_until(video, now, e, [](const LivePanelView& v) { return v.status == "Inline stream: reconnecting in 20s"; });
  EXPECT_FALSE(view.frame);

  // Then a run that writes junk, a 4-byte non-image and two pictures, and ends normally (a
  // moment later: images still queued when ffmpeg has ended are not waited for).
  shims.add("ffmpeg", std::string(kProbeOk) + "printf 'junk\\377\\330\\377\\331'; /bin/cat '" + frame_file.string() +
                          "' '" + frame_file.string() + "'; /bin/sleep 0.5; exit 0");
  now = *video.retry_at();
  view = tick_until(video, now, e, waiting_for_retry);
  ASSERT_TRUE(view.frame);
  EXPECT_EQ(view.frame->width, 32u);
  EXPECT_EQ(view.frame->height, 16u);
  EXPECT_EQ(view.frame->pixels.size(), 32u * 16 * 4);
  EXPECT_NEAR(view.frame->pixels[0], 90, 3);
  EXPECT_EQ(view.frame->pixels[3], 255);
  // The pictures reset the count: the next wait is 10 s again, with the ending as the reason.
  EXPECT_EQ(view.status, "Inline stream: reconnecting in 10s");
  EXPECT_EQ(view.last_error, std::string(kStreamEndedText));
  EXPECT_EQ(video.attempts(), 1u);
  // The picture stays while the retry is pending.
  const auto serial = view.frame_serial;
  view = video.tick(now + 1s, e, true);
  EXPECT_TRUE(view.frame);
  EXPECT_EQ(view.frame_serial, serial);
}

TEST(InlineVideo, RetryInlineKillsTheRunningFfmpegAndDropsThePicture) {
  test::ShimPrograms shims;
  const auto frame_file = shims.folder() / "frame.jpg";
  const auto pid_file = shims.folder() / "ffmpeg.pid";
  test::write_file(frame_file, solid_jpeg(16, 16));
  // Writes one picture, then stays (exec: the killed process is the one holding the pipe).
  shims.add("ffmpeg", std::string(kProbeOk) + "echo $$ >> '" + pid_file.string() + "'; /bin/cat '" +
                          frame_file.string() + "'; exec /bin/sleep 60");
  InlineVideo video;
  const auto e = stream_at("https://cdn.example/a.m3u8");
  const auto now = Clock::now();

  auto view = tick_until(video, now, e, [](const LivePanelView& v) { return v.frame != nullptr; });
  EXPECT_EQ(view.status, std::string(kLiveStatusText));
  EXPECT_TRUE(video.live());
  EXPECT_EQ(view.repaint_after, 90ms);
  const auto first_pid = std::stoi(test::read_file(pid_file));

  video.retry_inline(now, e);
  view = video.tick(now, e, true);
  EXPECT_FALSE(view.frame);
  EXPECT_EQ(view.status, std::string(kResolvingStatusText));
  EXPECT_TRUE(eventually([&] { return ::kill(first_pid, 0) != 0; })) << "the first ffmpeg still runs";
  view = tick_until(video, now, e, [](const LivePanelView& v) { return v.frame != nullptr; });
}

TEST(InlineVideo, ChangedAddressStartsAfreshAndBlankAddressLeavesTheVideoAlone) {
  test::ShimPrograms shims;
  InlineVideo video;
  auto e = stream_at("https://cdn.example/a.m3u8");
  const auto now = Clock::time_point{} + 1000s;
  tick_until(video, now, e, waiting_for_retry);  // no ffmpeg: waiting 10 s
  ASSERT_EQ(video.attempts(), 1u);

  // A blank address shows only the label; the waiting video is not touched.
  auto blank = e;
  blank.web_embed_url = " \t ";
  const auto label = video.tick(now, blank, true);
  EXPECT_TRUE(label.no_address);
  EXPECT_EQ(video.attempts(), 1u);
  EXPECT_TRUE(video.retry_at());

  // A new address clears status, error and count and starts at once, inside the wait.
  e.web_embed_url = "https://cdn.example/b.m3u8";
  const auto view = video.tick(now, e, true);
  EXPECT_EQ(view.status, std::string(kResolvingStatusText));
  EXPECT_EQ(view.last_error, std::nullopt);
  EXPECT_EQ(video.attempts(), 0u);
  EXPECT_TRUE(video.live());
}

TEST(InlineVideo, WithoutAutoplayOnlyRetryInlineStarts) {
  test::ShimPrograms shims;
  InlineVideo video;
  auto e = stream_at("https://cdn.example/a.m3u8");
  e.web_embed_autoplay = false;
  const auto now = Clock::time_point{} + 1000s;
  for (int i = 0; i < 5; ++i) {
    const auto view = video.tick(now, e, true);
    EXPECT_EQ(view.status, std::nullopt);
    EXPECT_EQ(view.last_error, std::nullopt);
    EXPECT_EQ(view.repaint_after, std::nullopt);
  }
  EXPECT_FALSE(video.started());
  video.retry_inline(now, e);
  tick_until(video, now, e, waiting_for_retry);
  // The due retry does not start again by itself without autoplay.
  const auto due = *video.retry_at();
  for (int i = 0; i < 5; ++i) video.tick(due + 1s, e, true);
  EXPECT_FALSE(video.live());
  EXPECT_EQ(video.attempts(), 1u);
}

// Whether a process has ended: gone, or a zombie that its new parent has not reaped yet.
bool has_ended(pid_t pid) {
  const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
  const auto name_end = stat.rfind(')');
  return stat.empty() || (name_end != std::string::npos && stat.substr(name_end + 2, 1) == "Z");
}

// The pid a stand-in wrote to `file`, once it is there.
pid_t written_pid(const std::filesystem::path& file) {
  std::string text;
  EXPECT_TRUE(eventually([&] { return !(text = test::read_file(file)).empty(); })) << file;
  return text.empty() ? -1 : static_cast<pid_t>(std::stoi(text));
}

// A stand-in ffmpeg that writes `pictures` copies of a small picture and then stays without
// a word, its pid in "{folder}/ffmpeg.pid".
std::string stalling_ffmpeg(const test::ShimPrograms& shims, int pictures) {
  const auto frame_file = shims.folder() / "frame.jpg";
  test::write_file(frame_file, solid_jpeg(16, 16));
  std::string script = std::string(kProbeOk) + "echo $$ > '" + (shims.folder() / "ffmpeg.pid").string() + "'\n";
  for (int i = 0; i < pictures; ++i) script += "/bin/cat '" + frame_file.string() + "'\n";
  return script + "exec /bin/sleep 60";
}

TEST(InlineVideo, HiddenPanelNeverStartsTheVideoAndStopsItAfterAFewSeconds) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", stalling_ffmpeg(shims, 1));
  InlineVideo video;
  const auto e = stream_at("https://cdn.example/a.m3u8");
  auto now = Clock::time_point{} + 1000s;
  for (int i = 0; i < 5; ++i) video.tick(now, e, false);
  EXPECT_FALSE(video.started());

  tick_until(video, now, e, [](const LivePanelView& v) { return v.frame != nullptr; });
  const pid_t ffmpeg = written_pid(shims.folder() / "ffmpeg.pid");
  // A moment away (a rebuild, a second without display data) leaves the stream alone.
  video.tick(now, e, false);
  video.tick(now + kHiddenStopAfter - 1ms, e, false);
  EXPECT_TRUE(video.live());
  EXPECT_FALSE(has_ended(ffmpeg));
  // Away for longer: stopped and back to idle, ffmpeg ended.
  const auto view = video.tick(now + kHiddenStopAfter, e, false);
  EXPECT_FALSE(video.live());
  EXPECT_FALSE(video.started());
  EXPECT_FALSE(view.frame);
  EXPECT_EQ(view.status, std::nullopt);
  EXPECT_TRUE(eventually([&] { return has_ended(ffmpeg); })) << "ffmpeg still runs";
  // Shown again, it starts afresh.
  now += 1h;
  EXPECT_EQ(video.tick(now, e, true).status, std::string(kResolvingStatusText));
  EXPECT_TRUE(video.live());
}

TEST(InlineVideo, RunWithoutAPictureForFifteenSecondsIsEndedAndRetried) {
  // A server that stops sending leaves ffmpeg waiting: after one picture (the picture freezes
  // under "live") or before any (the status stays "resolving…").
  for (int pictures : {1, 0}) {
    SCOPED_TRACE(pictures);
    test::ShimPrograms shims;
    shims.add("ffmpeg", stalling_ffmpeg(shims, pictures));
    std::atomic<std::int64_t> worker_ms{0};
    InlineVideo video({}, [&] { return Clock::time_point(std::chrono::milliseconds(worker_ms.load())); });
    const auto e = stream_at("https://cdn.example/a.m3u8");
    const auto now = Clock::time_point{} + 1000s;

    video.tick(now, e, true);
    const pid_t ffmpeg = written_pid(shims.folder() / "ffmpeg.pid");
    if (pictures > 0) tick_until(video, now, e, [](const LivePanelView& v) { return v.frame != nullptr; });
    worker_ms = std::chrono::milliseconds(kNoPictureTimeout).count() - 1;
    std::this_thread::sleep_for(200ms);  // a few of the worker's looks at its clock
    EXPECT_TRUE(video.tick(now, e, true).status->starts_with("Inline stream: " + std::string(pictures ? "live" : "resolving")));
    EXPECT_FALSE(has_ended(ffmpeg));

    worker_ms += 1;
    const auto view = tick_until(video, now, e, waiting_for_retry);
    EXPECT_EQ(view.status, "Inline stream: reconnecting in 10s");
    EXPECT_EQ(view.last_error, std::string(kNoPictureText));
    EXPECT_TRUE(eventually([&] { return has_ended(ffmpeg); })) << "ffmpeg still runs";
  }
}

TEST(InlineVideo, WrapperEndingWhileItsGrandchildHoldsThePipeEndsTheRun) {
  test::ShimPrograms shims;
  const auto pid_file = shims.folder() / "grandchild.pid";
  shims.add("ffmpeg", std::string(kProbeOk) + "/bin/sleep 60 & echo $! > '" + pid_file.string() + "'; exit 1");
  InlineVideo video;
  const auto view = tick_until(video, Clock::now(), stream_at("https://cdn.example/a.m3u8"), waiting_for_retry);
  EXPECT_EQ(view.last_error, "ffmpeg exited with status 1");
  EXPECT_TRUE(eventually([&] { return has_ended(written_pid(pid_file)); })) << "the grandchild still runs";
}

TEST(InlineVideo, NothingItStartedOutlivesTheEngine) {
  test::ShimPrograms shims;
  const auto frame_file = shims.folder() / "frame.jpg";
  test::write_file(frame_file, solid_jpeg(16, 16));
  // ffmpeg as a wrapper: a grandchild holds its output while it plays and stays.
  shims.add("ffmpeg", std::string(kProbeOk) + "echo $$ > '" + (shims.folder() / "ffmpeg.pid").string() +
                          "'; /bin/sleep 60 & echo $! > '" + (shims.folder() / "grandchild.pid").string() +
                          "'; /bin/cat '" + frame_file.string() + "'; exec /bin/sleep 60");
  shims.add("mpv", "echo $$ > '" + (shims.folder() / "mpv.pid").string() + "'; exec /bin/sleep 60");
  std::vector<pid_t> started;
  {
    InlineVideo video;
    const auto e = stream_at("https://cdn.example/a.m3u8");
    tick_until(video, Clock::now(), e, [](const LivePanelView& v) { return v.frame != nullptr; });
    video.open_external(e);
    tick_until(video, Clock::now(), e, [](const LivePanelView& v) { return v.status == std::string(kPlayerOpenedText); });
    for (const char* name : {"ffmpeg.pid", "grandchild.pid", "mpv.pid"}) started.push_back(written_pid(shims.folder() / name));
    EXPECT_GE(video.job_threads(), 2u);
  }
  for (const pid_t pid : started) EXPECT_TRUE(eventually([&] { return has_ended(pid); })) << pid;
}

TEST(InlineVideo, LongProgramErrorsAreCutForTheScreenAndTheLog) {
  test::ShimPrograms shims;
  shims.add("ffmpeg", std::string(kProbeOk) + "exit 1");
  // yt-dlp answers with a megabyte of error text: a long first line of two-byte characters.
  std::string error;
  for (int i = 0; i < 300; ++i) error += "\u00E9";
  error += "\n" + std::string(1024 * 1024, 'x');
  const auto error_file = shims.folder() / "error.txt";
  test::write_file(error_file, error);
  shims.add("yt-dlp", "[ \"$1\" = --version ] && exit 0\n/bin/cat '" + error_file.string() + "' >&2; exit 1");
  test::LogCapture log;
  InlineVideo video;
  const auto view = tick_until(video, Clock::now(), stream_at("https://youtu.be/abcdefghijk"), waiting_for_retry);

  // On the screen: the first line, 200 whole characters.
  std::string shown = "yt-dlp error: ";
  for (std::size_t i = shown.size(); i < kScreenLineCharacters; ++i) shown += "\u00E9";
  EXPECT_EQ(view.last_error, shown);
  // In the log: the first 2 KiB.
  ASSERT_TRUE(video.last_error());
  EXPECT_LE(video.last_error()->size(), std::string_view("yt-dlp error: ").size() + kProgramOutputForLogs);
  const std::string logged = log.text();
  EXPECT_NE(logged.find("retry scheduled"), std::string::npos);
  EXPECT_LT(logged.size(), 2 * kProgramOutputForLogs) << logged.size();
}

TEST(InlineVideo, OpenExternalShowsItsOutcomeOnALaterTick) {
  test::ShimPrograms shims;
  shims.add("xdg-open", "exit 0");
  InlineVideo video;
  auto e = stream_at("https://www.example.org/live");
  e.web_embed_autoplay = false;
  const auto now = Clock::time_point{} + 1000s;

  video.open_external(e);
  auto view = tick_until(video, now, e, [](const LivePanelView& v) { return v.status.has_value(); });
  EXPECT_EQ(view.status, std::string(kBrowserOpenedText));
  EXPECT_EQ(view.last_error, std::nullopt);

  // A failure keeps the status and adds the error.
  shims.remove("xdg-open");
  video.open_external(e);
  view = tick_until(video, now, e, [](const LivePanelView& v) { return v.last_error.has_value(); });
  EXPECT_EQ(view.status, std::string(kBrowserOpenedText));
  EXPECT_EQ(view.last_error, "xdg-open failed: No such file or directory");
}

}  // namespace
}  // namespace kavlon::video
