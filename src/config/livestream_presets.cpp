// Live-stream presets and the address rules that classify a stream address.

#include <string>

#include "config/app_config.h"
#include "config/services.h"

namespace kavlon::config {
namespace {

// Unicode White_Space code points, as UTF-8, that may surround an address.
bool whitespace_at(std::string_view s, std::size_t i, std::size_t& len) {
  static constexpr std::string_view multi[] = {
      "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    len = 1;
    return true;
  }
  for (auto w : multi)
    if (s.substr(i, w.size()) == w) {
      len = w.size();
      return true;
    }
  return false;
}

std::string_view trim_unicode(std::string_view s) {
  std::size_t len = 0;
  while (!s.empty() && whitespace_at(s, 0, len)) s.remove_prefix(len);
  // Trailing: try each possible code-point width from the end.
  bool again = true;
  while (again && !s.empty()) {
    again = false;
    for (std::size_t w = 1; w <= 3 && w <= s.size(); ++w) {
      if (whitespace_at(s, s.size() - w, len) && len == w) {
        s.remove_suffix(w);
        again = true;
        break;
      }
    }
  }
  return s;
}

std::string folded(std::string_view url) {
  std::string out(trim_unicode(url));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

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
    case WebEmbedPreset::custom:
      break;
  }
}

bool is_retired_kotel_url(std::string_view url) { return folded_is_retired_kotel(folded(url)); }

WebEmbedPreset detect_from_url(std::string_view url) {
  const std::string f = folded(url);
  if (f.find(services::live_770_player_id) != std::string::npos) return WebEmbedPreset::live_770;
  if (folded_is_retired_kotel(f)) return WebEmbedPreset::kotel;
  if (f.find(std::string(services::kotel_player_host) + "/player") != std::string::npos) return WebEmbedPreset::kotel;
  if (f.find(services::kotel_playlist_path) != std::string::npos) return WebEmbedPreset::kotel;
  return WebEmbedPreset::custom;
}

}  // namespace kavlon::config
