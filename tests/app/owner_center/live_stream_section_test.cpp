/*
 * Checks how the live stream settings keep preset, address and kind in step while the Advanced
 * page is drawn. Each test passes an experimental config to open(), which builds the page state
 * and a harness over it. The harness then clicks, types or chooses as an operator would, and now()
 * reads the outcome from the working config. The address decides: the preset is worked out again
 * from it as frames are drawn, while the kind changes only when a preset or a kind is chosen.
 */
#include <gtest/gtest.h>

#include "config/services.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using config::WebEmbedKind;
using config::WebEmbedPreset;
using kavlon::test::TempFolder;
using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

const std::string kLive770(config::services::live_770_url);
const std::string kKotel(config::services::kotel_url);

class LiveStreamSection : public ::testing::Test {
 protected:
  // The Advanced page with "Experimental" open over `e`.
  OwnerHarness& open(const config::ExperimentalConfig& e) {
    // The state is replaced before the harness is built over it. A second call destroys the
    // previous harness, so a reference from an earlier open() must not be used after it.
    config::AppConfig applied = applied_config();
    applied.experimental = e;
    state = open_owner_center(applied, dir / "config.toml");
    state.page = static_cast<int>(OwnerPageId::advanced);
    h.emplace(state);
    h->owner().click("Experimental");
    return *h;
  }
  const config::ExperimentalConfig& now() const { return state.working_config.experimental; }

  // Members are destroyed in reverse order, so the harness goes before the state it draws and the
  // folder goes last.
  TempFolder dir;
  ConfigUi state;
  std::optional<OwnerHarness> h;
};

TEST_F(LiveStreamSection, TheStoredPresetFollowsTheAddressOnEveryFrame) {
  struct Case {
    const char* name;
    WebEmbedPreset stored;
    std::string url;
    WebEmbedKind kind;
    WebEmbedPreset shown;
    const char* shown_text;
  };
  // The two preset addresses carry the opposite kind to the one that choosing the preset writes
  // (770 with iframe, Kotel with direct HLS), so detection that also wrote the kind would fail
  // here.
  const Case cases[] = {
      {"770 preset, unrelated address", WebEmbedPreset::live_770, "https://example.org/live.m3u8",
       WebEmbedKind::streamvu_direct_hls, WebEmbedPreset::custom, "Preset: Custom URL"},
      {"custom preset, 770 address", WebEmbedPreset::custom, kLive770, WebEmbedKind::iframe, WebEmbedPreset::live_770,
       "Preset: 770 LIVE"},
      {"custom preset, Kotel address", WebEmbedPreset::custom, kKotel, WebEmbedKind::streamvu_direct_hls,
       WebEmbedPreset::kotel, "Preset: Kotel"},
  };
  for (const Case& c : cases) {
    config::ExperimentalConfig e;
    e.web_embed_preset = c.stored;
    e.web_embed_url = c.url;
    e.web_embed_kind = c.kind;
    OwnerHarness& h = open(e);
    EXPECT_EQ(now().web_embed_preset, c.shown) << c.name;
    EXPECT_EQ(now().web_embed_url, c.url) << c.name;
    EXPECT_EQ(now().web_embed_kind, c.kind) << c.name;  // detection never touches the kind
    EXPECT_EQ(h.owner().find("web_embed_preset").value, c.shown_text) << c.name;
  }

  // An address changed from elsewhere (a paste, the companion) is followed on the next frame.
  OwnerHarness& h = open(config::ExperimentalConfig{});
  // Written past the widgets, so the stored preset is stale until a frame is drawn.
  state.working_config.experimental.web_embed_url = kKotel;
  h.owner().step();
  EXPECT_EQ(now().web_embed_preset, WebEmbedPreset::kotel);
  // Typed: an address without either preset's identifier is custom; the kind stays.
  h.owner().click("##web_embed_url");
  // Selects the old address so that typing replaces it; text added to the Kotel address would
  // still contain that preset's identifier.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().type("https://example.org/shul/live");
  EXPECT_EQ(now().web_embed_preset, WebEmbedPreset::custom);
  EXPECT_EQ(now().web_embed_kind, WebEmbedKind::streamvu_direct_hls);
}

TEST_F(LiveStreamSection, ChoosingAPresetWritesItsAddressAndKindButCustomOnlyLastsAFrame) {
  config::ExperimentalConfig e;
  e.web_embed_preset = WebEmbedPreset::custom;
  e.web_embed_url = "https://example.org/live.m3u8";
  e.web_embed_kind = WebEmbedKind::streamvu_direct_hls;
  OwnerHarness& h = open(e);

  h.owner().choose("web_embed_preset", "Kotel");
  EXPECT_EQ(now().web_embed_preset, WebEmbedPreset::kotel);
  EXPECT_EQ(now().web_embed_url, kKotel);
  EXPECT_EQ(now().web_embed_kind, WebEmbedKind::iframe);

  h.owner().choose("web_embed_preset", "770 LIVE");
  EXPECT_EQ(now().web_embed_preset, WebEmbedPreset::live_770);
  EXPECT_EQ(now().web_embed_url, kLive770);
  EXPECT_EQ(now().web_embed_kind, WebEmbedKind::streamvu_direct_hls);

  // Custom over a preset's address: detected again from the unchanged address.
  h.owner().choose("web_embed_preset", "Custom URL");
  EXPECT_EQ(now().web_embed_preset, WebEmbedPreset::live_770);
  EXPECT_EQ(now().web_embed_url, kLive770);

  // The kind can differ from the preset's own: 770 LIVE has just written direct HLS, and iframe
  // replaces it.
  h.owner().choose("web_embed_kind", "iframe");
  EXPECT_EQ(now().web_embed_kind, WebEmbedKind::iframe);
  EXPECT_EQ(h.owner().find("web_embed_kind").value, "Mode: iframe");
  h.owner().choose("web_embed_replace", "Replace: Hayom Yom (English)");
  EXPECT_EQ(now().web_embed_replace, config::WebEmbedReplacePanel::hayom_yom_english);
}

}  // namespace
}  // namespace kavlon::owner
