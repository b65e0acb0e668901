#pragma once
// The live panel's pure rules: the inline video's tuning taken from the configuration, the key
// whose change restarts the video, the retry back-off and its status text, the panel's texts
// in both languages and where a frame goes inside the panel. No GUI: the panel's drawing reads
// these and the view that InlineVideo::tick returns.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_config.h"

namespace kavlon::video {

// The five tuning values after clamping to what a small board can carry. The clamps are applied
// every frame to the stored values, which are kept as the owner wrote them.
struct InlineVideoTuning {
  std::uint32_t queue = 2;                     // 1..2: capacity of the frame and image channels
  std::chrono::milliseconds repaint{90};       // 90..500: repaint interval while the video is live
  std::uint32_t fps = 8;                       // 1..8: frames per second asked of ffmpeg
  std::uint32_t max_width = 640;               // 320..640: frame width in pixels
  std::uint32_t jpeg_quality = 8;              // 8..31: ffmpeg's -q:v (lower is finer)
  friend bool operator==(const InlineVideoTuning&, const InlineVideoTuning&) = default;
};

InlineVideoTuning compute_inline_tuning(const config::ExperimentalConfig& experimental);

// "{url}|{kind}|{muted|unmuted}|fps:{fps}|w:{max_width}|q:{jpeg_quality}|qsz:{queue}|rms:{repaint}"
// with the trimmed url, the kind's written name and the clamped numbers. A change of any part
// restarts the video.
std::string compute_change_key(std::string_view trimmed_url, config::WebEmbedKind kind, bool muted,
                               const InlineVideoTuning& tuning);

// Wait before the next automatic start after `attempts` consecutive failed runs (1 or more):
// 10 s doubling to 300 s (10, 20, 40, 80, 160, 300, 300, ...).
std::chrono::seconds compute_retry_delay(std::uint32_t attempts);

// "Inline stream: reconnecting in {seconds}s"
std::string compute_reconnecting_status(std::chrono::seconds delay);

// The panel's own labels, English or Hebrew. The status and error texts themselves are English.
struct LivePanelTexts {
  std::string_view no_address;      // shown alone when no address is configured
  std::string_view hint;            // while no frame is shown
  std::string_view retry_button;
  std::string_view external_button;
  std::string_view error_prefix;
};
const LivePanelTexts& live_panel_texts(bool english);

// What the panel shows of a status or error text, which may carry an outside program's output:
// its first line, at most kScreenLineCharacters characters, cut after a whole UTF-8 character.
// Laying out a megabyte of error text made every frame take most of a second.
inline constexpr std::size_t kScreenLineCharacters = 200;
std::string compute_screen_line(std::string_view text);

// "{prefix}: {error}", drawn in kErrorLineColor under the status line.
std::string compute_error_line(bool english, std::string_view error);
struct Rgb8 {
  std::uint8_t r, g, b;
};
inline constexpr Rgb8 kErrorLineColor{255, 128, 128};

// Where a frame of `frame_w` x `frame_h` pixels is drawn inside an area of `area_w` x `area_h`
// points (the area itself is filled black first): scaled by max(min(area_w / frame_w,
// area_h / frame_h), 0.01) and centred. Empty for a frame without pixels (only black shows).
struct FrameRect {
  float x = 0, y = 0;  // offset from the area's top-left corner
  float width = 0, height = 0;
};
std::optional<FrameRect> compute_frame_rect(float area_w, float area_h, std::uint32_t frame_w, std::uint32_t frame_h);

// How long the frame loop may wait before it repaints the panel: the tuning's interval while the
// video is live; while a retry is pending the time left until it, at most 1 s (0 once due);
// otherwise no request.
std::optional<std::chrono::milliseconds> compute_repaint_after(bool live,
                                                               std::optional<std::chrono::steady_clock::time_point> retry_at,
                                                               std::chrono::steady_clock::time_point now,
                                                               const InlineVideoTuning& tuning);

}  // namespace kavlon::video
