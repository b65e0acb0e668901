/*
 * Checks the pure calculations behind the live video panel: the tuning limits, the change key,
 * retry timing, panel texts, frame placement and repaint timing. The functions take their inputs
 * as arguments, so no window, stream or real clock is needed. Stored settings are first clamped
 * into a tuning, and both the change key and the repaint interval are then built from that tuning
 * rather than from the stored numbers. The expected texts and numbers are exact, so a change of
 * wording or limits has to be made here too.
 */
#include "video/live_panel.h"

#include <gtest/gtest.h>

#include "config/services.h"

namespace kavlon::video {
namespace {

using namespace std::chrono_literals;
using config::ExperimentalConfig;

TEST(LivePanel, TuningIsClampedFromTheStoredValues) {
  // Stored defaults lie outside four of the five ranges.
  const InlineVideoTuning defaults = compute_inline_tuning(ExperimentalConfig{});
  EXPECT_EQ(defaults, (InlineVideoTuning{2, 90ms, 8, 640, 8}));

  struct Case {
    std::uint64_t queue, repaint_ms;
    std::uint32_t fps, max_width;
    std::uint8_t quality;
    InlineVideoTuning expected;
  };
  // The rows lie below the ranges, on their lower ends, above them and within them. They pin queue
  // 1 to 2, repaint 90 to 500 ms, fps 1 to 8, width 320 to 640 and quality 8 to 31; for example, a
  // stored width of 100 becomes 320 and 4000 becomes 640.
  for (const Case& c : {Case{0, 33, 0, 100, 0, {1, 90ms, 1, 320, 8}},
                        Case{1, 90, 1, 320, 8, {1, 90ms, 1, 320, 8}},
                        Case{5, 1000, 20, 4000, 255, {2, 500ms, 8, 640, 31}},
                        Case{2, 250, 5, 480, 20, {2, 250ms, 5, 480, 20}}}) {
    ExperimentalConfig e;
    e.native_inline_queue = c.queue;
    e.native_inline_repaint_ms = c.repaint_ms;
    e.native_inline_fps = c.fps;
    e.native_inline_max_width = c.max_width;
    e.native_inline_jpeg_quality = c.quality;
    EXPECT_EQ(compute_inline_tuning(e), c.expected) << c.queue << " " << c.repaint_ms << " " << c.fps;
  }
}

TEST(LivePanel, ChangeKeyNamesEverythingThatRestartsTheVideo) {
  const ExperimentalConfig defaults;
  // The key is fed the clamped tuning, so two stored values that clamp to the same number give the
  // same key.
  auto key_of = [](const ExperimentalConfig& e) {
    return compute_change_key(e.web_embed_url, e.web_embed_kind, e.web_embed_muted, compute_inline_tuning(e));
  };
  EXPECT_EQ(key_of(defaults), std::string(config::services::live_770_url) +
                                  "|streamvu_direct_hls|muted|fps:8|w:640|q:8|qsz:2|rms:90");

  ExperimentalConfig fps20 = defaults, fps5 = defaults, unmuted = defaults, iframe = defaults;
  fps20.native_inline_fps = 20;  // clamps to 8 like the default 12: no restart
  fps5.native_inline_fps = 5;
  unmuted.web_embed_muted = false;  // the inline video has no sound, but the key still changes
  iframe.web_embed_kind = config::WebEmbedKind::iframe;
  EXPECT_EQ(key_of(fps20), key_of(defaults));
  EXPECT_NE(key_of(fps5), key_of(defaults));
  EXPECT_NE(key_of(iframe), key_of(defaults));
  EXPECT_EQ(key_of(unmuted), std::string(config::services::live_770_url) +
                                 "|streamvu_direct_hls|unmuted|fps:8|w:640|q:8|qsz:2|rms:90");
}

TEST(LivePanel, RetryBacksOffFromTenSecondsDoublingToFiveMinutes) {
  struct Case {
    std::uint32_t attempts;
    std::chrono::seconds delay;
    const char* status;
  };
  // The delay is 10 s doubled per earlier attempt: attempt 5 gives 160 s, and attempt 6 would give
  // 320 s but is held at 300 s. The last row is the largest 32-bit count, where unbounded doubling
  // would overflow.
  for (const Case& c : {Case{1, 10s, "Inline stream: reconnecting in 10s"}, Case{2, 20s, "Inline stream: reconnecting in 20s"},
                        Case{3, 40s, "Inline stream: reconnecting in 40s"}, Case{4, 80s, "Inline stream: reconnecting in 80s"},
                        Case{5, 160s, "Inline stream: reconnecting in 160s"}, Case{6, 300s, "Inline stream: reconnecting in 300s"},
                        Case{7, 300s, "Inline stream: reconnecting in 300s"},
                        Case{4294967295u, 300s, "Inline stream: reconnecting in 300s"}}) {
    EXPECT_EQ(compute_retry_delay(c.attempts), c.delay) << c.attempts;
    EXPECT_EQ(compute_reconnecting_status(compute_retry_delay(c.attempts)), c.status);
  }
}

TEST(LivePanel, TextsInBothLanguages) {
  const auto& en = live_panel_texts(true);
  const auto& he = live_panel_texts(false);
  EXPECT_EQ(en.no_address, "Set an embed URL in Settings.");
  EXPECT_EQ(en.hint, "Inline video is available on Ubuntu with ffmpeg (inside this panel).");
  EXPECT_EQ(en.retry_button, "Retry inline");
  EXPECT_EQ(en.external_button, "Open external");
  EXPECT_EQ(he.no_address, "הגדר כתובת URL בהגדרות");
  EXPECT_EQ(he.hint, "שידור פנימי זמין באובונטו עם ffmpeg (נפתח בתוך הפאנל)");
  EXPECT_EQ(he.retry_button, "נסה שוב פנימי");
  EXPECT_EQ(he.external_button, "פתח חיצוני");
  EXPECT_EQ(compute_error_line(true, "xdg-open failed: gone"), "Open failed: xdg-open failed: gone");
  EXPECT_EQ(compute_error_line(false, "yt-dlp error: x"), "שגיאה בפתיחה: yt-dlp error: x");
}

TEST(LivePanel, FrameIsFittedAndCentred) {
  // 640 x 360 into 200 x 100: the height limits, k = 100 / 360.
  auto wide = compute_frame_rect(200, 100, 640, 360);
  ASSERT_TRUE(wide);
  // The width alone would allow a scale of 200 / 640 = 0.3125, but the height allows only about
  // 0.278. The frame becomes about 177.8 x 100, which leaves about 11.1 free on the left and
  // right.
  EXPECT_NEAR(wide->height, 100, 1e-3);
  EXPECT_NEAR(wide->width, 640.0 * 100 / 360, 1e-3);
  EXPECT_NEAR(wide->x, (200 - 640.0 * 100 / 360) / 2, 1e-3);
  EXPECT_NEAR(wide->y, 0, 1e-3);
  // The scale never drops below 0.01, even in a collapsed area.
  auto tiny = compute_frame_rect(0, 0, 640, 360);
  ASSERT_TRUE(tiny);
  // At scale 0.01 the width is 640 * 0.01 = 6.4. Centring in a width of 0 gives x = (0 - 6.4) / 2
  // = -3.2, so a negative offset is a valid result.
  EXPECT_FLOAT_EQ(tiny->width, 6.4f);
  EXPECT_FLOAT_EQ(tiny->x, -3.2f);
  // A frame without pixels paints only the black background.
  EXPECT_FALSE(compute_frame_rect(200, 100, 0, 360));
  EXPECT_FALSE(compute_frame_rect(200, 100, 640, 0));
}

TEST(LivePanel, RepaintWhileLiveAndWhileARetryIsPending) {
  // A made-up time point keeps the results independent of the real clock and leaves room to
  // subtract from it below.
  const auto now = std::chrono::steady_clock::time_point{} + 1000s;
  InlineVideoTuning tuning;
  tuning.repaint = 250ms;
  EXPECT_EQ(compute_repaint_after(true, std::nullopt, now, tuning), 250ms);
  // A pending retry repaints after the time left, capped at one second: 40 s becomes 1000 ms,
  // while 300 ms stays as it is. The 250 ms of the tuning count only while the video is live.
  EXPECT_EQ(compute_repaint_after(false, now + 40s, now, tuning), 1000ms);
  EXPECT_EQ(compute_repaint_after(false, now + 300ms, now, tuning), 300ms);
  // A retry time already past gives zero, not a negative wait; with neither video nor retry there
  // is no timed repaint.
  EXPECT_EQ(compute_repaint_after(false, now - 5s, now, tuning), 0ms);
  EXPECT_EQ(compute_repaint_after(false, std::nullopt, now, tuning), std::nullopt);
}

}  // namespace
}  // namespace kavlon::video
