/*
 * Checks how a stream address and its preset relate: detect_from_url works out the preset from an
 * address, apply_preset writes the address and kind of a preset, and is_retired_kotel_url spots an
 * old address. The last test shows that loading a file does not bring the two into line, so a
 * stored preset can disagree with the stored address.
 */
#include <gtest/gtest.h>

#include "config/app_config.h"
#include "config/services.h"

using namespace kavlon::config;

TEST(LivestreamPresets, DetectFromUrl) {
  const std::string live = std::string(services::live_770_url);
  const std::string kotel = std::string(services::kotel_url);
  std::string upper_live = live;
  // The cast matters because toupper is undefined for a negative char.
  for (char& c : upper_live) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string playlist = "https://cdn.kotelcam.example/LIVE_KOTEL3_ABR/Playlist.M3U8";
  const std::string retired = "https://video.example/watch?v=K7Q2WZ9XR4M";
  // Case and surrounding blanks are ignored, even a Unicode em space. The Kotel host alone is not
  // enough: its /about page is custom. An address with marks of both streams, the Kotel playlist
  // plus the 770 player id, counts as live_770.
  struct Case {
    std::string url;
    WebEmbedPreset want;
  } cases[] = {
      {"", WebEmbedPreset::custom},
      {"   \t\n", WebEmbedPreset::custom},
      {live, WebEmbedPreset::live_770},
      {"  " + upper_live + " \xE2\x80\x83", WebEmbedPreset::live_770},  // trailing em space
      {kotel, WebEmbedPreset::kotel},
      {"HTTPS://KOTELCAM.EXAMPLE/PLAYER?x=1", WebEmbedPreset::kotel},
      {"https://kotelcam.example/about", WebEmbedPreset::custom},
      {playlist, WebEmbedPreset::kotel},
      {retired, WebEmbedPreset::kotel},
      {playlist + "?" + std::string(services::live_770_player_id), WebEmbedPreset::live_770},
      {"https://example.org/stream.m3u8", WebEmbedPreset::custom},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_from_url(c.url), c.want) << c.url;
}

TEST(LivestreamPresets, RetiredKotelInAnyCase) {
  EXPECT_TRUE(is_retired_kotel_url("https://video.example/watch?v=k7q2wz9xr4m"));
  EXPECT_TRUE(is_retired_kotel_url(" HTTPS://VIDEO.EXAMPLE/EMBED/K7Q2WZ9XR4M "));
  EXPECT_FALSE(is_retired_kotel_url(services::kotel_url));
  EXPECT_FALSE(is_retired_kotel_url(""));
}

TEST(LivestreamPresets, ApplyPresetChangesOnlyAddressKindAndPreset) {
  ExperimentalConfig c;
  // These values differ from what a preset would bring, so the comparisons below would show a
  // field that was reset by mistake.
  c.web_embed_enabled = true;
  c.web_embed_replace = WebEmbedReplacePanel::hayom_yom_english;
  c.native_inline_fps = 99;
  c.web_embed_url = "https://example.org/x";
  c.web_embed_kind = WebEmbedKind::iframe;

  ExperimentalConfig custom = c;
  // Custom has no address of its own, so the current address and kind stay.
  custom.apply_preset(WebEmbedPreset::custom);
  ExperimentalConfig want = c;
  want.web_embed_preset = WebEmbedPreset::custom;
  EXPECT_EQ(custom, want);

  ExperimentalConfig k = c;
  k.apply_preset(WebEmbedPreset::kotel);
  EXPECT_EQ(k.web_embed_url, services::kotel_url);
  EXPECT_EQ(k.web_embed_kind, WebEmbedKind::iframe);
  EXPECT_EQ(detect_from_url(k.web_embed_url), WebEmbedPreset::kotel);
  // Applied on top of Kotel, yet compared with the starting values plus three changes, so nothing
  // of the earlier preset may remain.
  k.apply_preset(WebEmbedPreset::live_770);
  want = c;
  want.web_embed_preset = WebEmbedPreset::live_770;
  want.web_embed_url = std::string(services::live_770_url);
  want.web_embed_kind = WebEmbedKind::streamvu_direct_hls;
  EXPECT_EQ(k, want);
}

TEST(LivestreamPresets, ReadingNeverAppliesTheNamedPreset) {
  auto r = AppConfig::from_toml_str("[experimental]\nweb_embed_preset = \"kotel\"\n");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->experimental.web_embed_preset, WebEmbedPreset::kotel);
  // The file gave no address, so the default one stays although the preset says Kotel.
  EXPECT_EQ(r->experimental.web_embed_url, services::live_770_url);
  EXPECT_EQ(r->experimental.web_embed_kind, WebEmbedKind::streamvu_direct_hls);
  EXPECT_EQ(detect_from_url(r->experimental.web_embed_url), WebEmbedPreset::live_770);
}
