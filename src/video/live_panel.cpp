/*
 * Pure functions that turn the stored settings, a retry count, a clock reading or a panel size
 * into the values the live panel draws and schedules by. Clamped tuning from
 * `compute_inline_tuning` feeds both the change key and the repaint interval, so two stored values
 * that clamp alike yield the same key. The only shared state is a pair of constant text tables.
 */
#include "video/live_panel.h"

#include <algorithm>

#include "base/utf8.h"

namespace kavlon::video {

InlineVideoTuning compute_inline_tuning(const config::ExperimentalConfig& e) {
  InlineVideoTuning t;
  // The clamp runs in 64 bits before the cast, so a huge stored value becomes 2 instead of
  // wrapping to some small number.
  t.queue = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(e.native_inline_queue, 1, 2));
  t.repaint = std::chrono::milliseconds(std::clamp<std::uint64_t>(e.native_inline_repaint_ms, 90, 500));
  t.fps = std::clamp<std::uint32_t>(e.native_inline_fps, 1, 8);
  t.max_width = std::clamp<std::uint32_t>(e.native_inline_max_width, 320, 640);
  t.jpeg_quality = std::clamp<std::uint32_t>(e.native_inline_jpeg_quality, 8, 31);
  return t;
}

std::string compute_change_key(std::string_view trimmed_url, config::WebEmbedKind kind, bool muted,
                               const InlineVideoTuning& t) {
  // The key uses clamped numbers: a stored fps of 20 and one of 8 both give "fps:8", so such an
  // edit restarts nothing.
  std::string key(trimmed_url);
  key += '|';
  key += config::enum_name(kind);
  key += muted ? "|muted" : "|unmuted";
  key += "|fps:" + std::to_string(t.fps);
  key += "|w:" + std::to_string(t.max_width);
  key += "|q:" + std::to_string(t.jpeg_quality);
  key += "|qsz:" + std::to_string(t.queue);
  key += "|rms:" + std::to_string(t.repaint.count());
  return key;
}

std::chrono::seconds compute_retry_delay(std::uint32_t attempts) {
  // Capping the doublings at 5 keeps the shift small for any count. Six failures give 10 << 5 =
  // 320, which the outer limit cuts to 300; zero is treated like one and gives 10.
  const std::uint32_t doublings = std::min<std::uint32_t>(attempts == 0 ? 0 : attempts - 1, 5);
  return std::chrono::seconds(std::min<std::int64_t>(std::int64_t{10} << doublings, 300));
}

std::string compute_reconnecting_status(std::chrono::seconds delay) {
  return "Inline stream: reconnecting in " + std::to_string(delay.count()) + "s";
}

const LivePanelTexts& live_panel_texts(bool english) {
  // Static tables, so the returned reference stays valid for the whole run.
  static const LivePanelTexts en{
      "Set an embed URL in Settings.",
      "Inline video is available on Ubuntu with ffmpeg (inside this panel).",
      "Retry inline",
      "Open external",
      "Open failed",
  };
  static const LivePanelTexts he{
      "הגדר כתובת URL בהגדרות",
      "שידור פנימי זמין באובונטו עם ffmpeg (נפתח בתוך הפאנל)",
      "נסה שוב פנימי",
      "פתח חיצוני",
      "שגיאה בפתיחה",
  };
  return english ? en : he;
}

std::string compute_screen_line(std::string_view text) {
  // Without a line break the search gives npos and the whole text stays; a text that starts with
  // one gives an empty line.
  text = text.substr(0, text.find_first_of("\r\n"));
  std::size_t at = 0;
  for (std::size_t n = 0; n < kScreenLineCharacters && at < text.size(); ++n) at += decode_utf8_char(text, at).size;
  return std::string(text.substr(0, at));
}

std::string compute_error_line(bool english, std::string_view error) {
  std::string line(live_panel_texts(english).error_prefix);
  line += ": ";
  line += error;
  return line;
}

std::optional<FrameRect> compute_frame_rect(float area_w, float area_h, std::uint32_t frame_w, std::uint32_t frame_h) {
  if (frame_w == 0 || frame_h == 0) return std::nullopt;
  const float w = static_cast<float>(frame_w);
  const float h = static_cast<float>(frame_h);
  // The smaller ratio keeps the whole frame visible. An 800 x 450 area and a 640 x 480 frame give
  // min(1.25, 0.9375), so 600 x 450 drawn at x = 100, y = 0.
  const float k = std::max(std::min(area_w / w, area_h / h), 0.01f);
  FrameRect r;
  r.width = w * k;
  r.height = h * k;
  r.x = (area_w - r.width) / 2;
  r.y = (area_h - r.height) / 2;
  return r;
}

std::optional<std::chrono::milliseconds> compute_repaint_after(bool live,
                                                               std::optional<std::chrono::steady_clock::time_point> retry_at,
                                                               std::chrono::steady_clock::time_point now,
                                                               const InlineVideoTuning& tuning) {
  using std::chrono::milliseconds;
  if (live) return tuning.repaint;
  if (!retry_at) return std::nullopt;
  // Rounding up keeps a wait of 0.4 ms from becoming 0 and waking before the retry is due; an
  // overdue retry is negative here and clamps to 0.
  const auto left = std::chrono::ceil<milliseconds>(*retry_at - now);
  return std::clamp(left, milliseconds(0), milliseconds(1000));
}

}  // namespace kavlon::video
