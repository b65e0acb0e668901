// Live-stream presets and the address rules that classify a stream address.

#include <string>

#include "base/ascii.h"
#include "base/white_space.h"
#include "config/app_config.h"
#include "config/services.h"

namespace kavlon::config {
namespace {

// Both classifiers search this trimmed, lower-cased form, so a search text can match only if it is
// lower case itself.
std::string folded(std::string_view url) { return ascii_lower(trim_white_space(url)); }

bool folded_is_retired_kotel(const std::string& folded_url) {
  return folded_url.find(services::retired_kotel_video_id) != std::string::npos;
}

}  // namespace

void ExperimentalConfig::apply_preset(WebEmbedPreset preset) {
  web_embed_preset = preset;
  switch (preset) {
    case WebEmbedPreset::live_770:
      web_embed_url = std::string(services::live_770_url);
      web_embed_kind = WebEmbedKind::streamvu_direct_hls;
      break;
    case WebEmbedPreset::kotel:
      web_embed_url = std::string(services::kotel_url);
      web_embed_kind = WebEmbedKind::iframe;
      break;
    // Only the preset field changes here; the address and kind keep their previous values.
    case WebEmbedPreset::custom:
      break;
  }
}

bool is_retired_kotel_url(std::string_view url) { return folded_is_retired_kotel(folded(url)); }

WebEmbedPreset detect_from_url(std::string_view url) {
  const std::string f = folded(url);
  // The tests are plain substring searches and the first hit wins, so an address holding both the
  // live_770 player id and a Kotel mark is classed as live_770. An address that matches nothing,
  // the empty one included, is custom.
  if (f.find(services::live_770_player_id) != std::string::npos) return WebEmbedPreset::live_770;
  if (folded_is_retired_kotel(f)) return WebEmbedPreset::kotel;
  // The host counts only when "/player" follows it directly; other pages on that host fall through
  // to the next test.
  if (f.find(std::string(services::kotel_player_host) + "/player") != std::string::npos) return WebEmbedPreset::kotel;
  if (f.find(services::kotel_playlist_path) != std::string::npos) return WebEmbedPreset::kotel;
  return WebEmbedPreset::custom;
}

}  // namespace kavlon::config
