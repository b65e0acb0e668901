// The live panel playing a real stream in a real window: ffmpeg turns a live HLS stream, made
// here and served on loopback, into pictures that the board shows in the panel's card. The
// screenshots (live_panel_*.png in the build folder) are left for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "gui/gl_window.h"
#include "support/stream_fixtures.h"
#include "support/temp_folder.h"
#include "ui/card.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "ui/web_embed.h"

namespace kavlon::app {
namespace {

using namespace std::chrono_literals;

struct PlaceCase {
  config::ThemePreset theme;
  config::WebEmbedReplacePanel place;
  config::DisplayLanguage language;
  const char* title;  // as drawn
  const char* name;
};

// A sample board whose live panel plays `url` in the case's place, theme and language.
config::AppConfig panel_config(const PlaceCase& pc, const std::string& url) {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.sample_mode = true;
  c.ui.theme = pc.theme;
  c.ui.language = pc.language;
  c.experimental.web_embed_enabled = true;
  c.experimental.web_embed_url = url;
  c.experimental.web_embed_kind = config::WebEmbedKind::iframe;
  c.experimental.web_embed_replace = pc.place;
  return c;
}

TEST(AppWindow, LivePanelPlaysAnHlsStreamInItsCard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder stream;
  // A live stream, so pictures keep coming however slowly the frames are drawn here.
  auto producer = test::start_live_test_hls(stream.path());
  ASSERT_TRUE(producer.ok()) << "ffmpeg is needed: " << producer.error();
  test::LoopbackServer server;
  ASSERT_TRUE(server.routes().set_mount_point("/", stream.path().string()));
  server.start();

  const PlaceCase cases[] = {
      {config::ThemePreset::classic_dark, config::WebEmbedReplacePanel::hayom_yom_english,
       config::DisplayLanguage::hebrew, "LIVE STREAM", "middle_right"},
      {config::ThemePreset::heritage, config::WebEmbedReplacePanel::hayom_yom_hebrew, config::DisplayLanguage::hebrew,
       "יח רודיש", "header_heritage"},
  };
  for (const PlaceCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    test::TempFolder dir;
    auto opened = gui::GlWindow::open({"kavlon live", 1920, 1080, false, false});
    ASSERT_TRUE(opened.ok()) << opened.error();
    gui::GlWindow& w = **opened;
    gui::Context& ctx = w.context();
    ctx.set_recording(true);
    AppHooks hooks;
    attach_board(hooks, ctx);
    KavlonApp app(panel_config(pc, server.url("/live.m3u8")), dir / "config.toml", std::move(hooks));

    auto frame = [&] {
      w.poll_events();
      w.begin_frame();
      app.update(FrameInput{});
      w.end_frame(false);
      app.end_frame();
    };
    // Until a few pictures have replaced one another in the panel.
    std::optional<gui::TextureId> first_id;
    std::set<std::uint64_t> serials;
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    while (serials.size() < 3 && std::chrono::steady_clock::now() < give_up) {
      frame();
      if (const auto& picture = app.live_panel_picture()) {
        if (!first_id) first_id = picture->id();
        // Each new picture goes into the same texture.
        EXPECT_EQ(picture->id(), *first_id);
        serials.insert(app.live_panel_view().frame_serial);
      }
    }
    ASSERT_GE(serials.size(), 3u) << app.live_panel_view().status.value_or("-") << " / "
                                  << app.live_panel_view().last_error.value_or("-");
    EXPECT_TRUE(app.live_panel_shown());
    frame();
    const gui::Pixels px = w.read_pixels();
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/live_panel_" + pc.name + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;

    // The picture is painted whole inside the card's body, with the card's fill still around it.
    std::vector<const gui::PaintItem*> images;  // the board has no other picture here
    for (const gui::PaintItem& item : ctx.record().items) {
      if (item.kind == gui::PaintItem::Kind::image) images.push_back(&item);
    }
    ASSERT_EQ(images.size(), 1u);
    const gui::PaintItem* picture = images.front();
    EXPECT_TRUE(picture->clip.contains(picture->rect));
    const ui::ThemePalette palette = ui::compute_palette(pc.theme);
    const auto margin = px.at(static_cast<int>(picture->clip.min.x) - 3, static_cast<int>(picture->rect.center().y));
    EXPECT_EQ((std::array{margin.r, margin.g, margin.b}),
              (std::array{palette.card_fill.r, palette.card_fill.g, palette.card_fill.b}));
    // The test pattern's many colours, not one flat one, fill the picture's rectangle.
    std::set<std::uint32_t> colours;
    const gui::Rect r = picture->rect;
    for (int y = static_cast<int>(r.min.y) + 2; y < static_cast<int>(r.max.y) - 2; y += 7) {
      for (int x = static_cast<int>(r.min.x) + 2; x < static_cast<int>(r.max.x) - 2; x += 7) {
        const auto p = px.at(x, y);
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    }
    EXPECT_GT(colours.size(), 20u);
    // The heading shows, with every glyph; neither the hint nor the buttons do once pictures came.
    const auto title = ctx.record().find_text(pc.title);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_TRUE(ctx.fonts().has_glyphs(title.front()->family, title.front()->text));
    EXPECT_EQ(ctx.record().find_widgets(ui::kRetryButtonId).size(), 0u);
  }
}

// Without ffmpeg the panel keeps its hint, its two buttons, the waiting status and the red error
// line, every line inside the card with all its glyphs, in both languages and at two sizes.
TEST(AppWindow, LivePanelWithoutAPictureShowsItsControlsInsideTheCard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::ShimPrograms no_programs;
  const PlaceCase cases[] = {
      {config::ThemePreset::steel_blue, config::WebEmbedReplacePanel::hayom_yom_english,
       config::DisplayLanguage::hebrew, "LIVE STREAM", "middle_right"},
      {config::ThemePreset::heritage, config::WebEmbedReplacePanel::hayom_yom_hebrew, config::DisplayLanguage::hebrew,
       "יח רודיש", "header_heritage"},
      {config::ThemePreset::paper_light, config::WebEmbedReplacePanel::hayom_yom_hebrew,
       config::DisplayLanguage::english, "LIVE STREAM", "header_masthead"},
  };
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (const PlaceCase& pc : cases) {
      SCOPED_TRACE(std::string(pc.name) + " " + std::to_string(width));
      test::TempFolder dir;
      auto opened = gui::GlWindow::open({"kavlon live", width, height, false, false});
      ASSERT_TRUE(opened.ok()) << opened.error();
      gui::GlWindow& w = **opened;
      gui::Context& ctx = w.context();
      ctx.set_recording(true);
      AppHooks hooks;
      attach_board(hooks, ctx);
      KavlonApp app(panel_config(pc, "https://stream.example/live.m3u8"), dir / "config.toml", std::move(hooks));
      auto frame = [&] {
        w.poll_events();
        w.begin_frame();
        app.update(FrameInput{});
        w.end_frame(false);
        app.end_frame();
      };
      ASSERT_TRUE(test::eventually([&] {
        frame();
        return app.live_panel_view().last_error.has_value();
      }));
      frame();
      const gui::Pixels px = w.read_pixels();
      const std::string out = std::string(KAVLON_BINARY_DIR) + "/live_panel_controls_" + pc.name + "_" +
                              std::to_string(width) + ".png";
      EXPECT_TRUE(gui::save_png(out, px).ok()) << out;

      const gui::FrameRecord& rec = ctx.record();
      ASSERT_EQ(rec.find_widgets(ui::kRetryButtonId).size(), 1u);
      ASSERT_EQ(rec.find_widgets(ui::kExternalButtonId).size(), 1u);
      // The buttons lie whole inside the card, their labels with every glyph.
      for (std::string_view id : {ui::kRetryButtonId, ui::kExternalButtonId}) {
        const gui::WidgetItem& b = *rec.find_widgets(id).front();
        EXPECT_GE(b.visible.width(), b.rect.width() - 1) << b.label;
        EXPECT_GE(b.visible.height(), b.rect.height() - 1) << b.label;
        EXPECT_TRUE(ctx.fonts().has_glyphs(gui::kProportional, b.label)) << b.label;
      }
      // The body's lines (found by the status line's clip, the card's body) lie inside it.
      const gui::PaintItem* status = nullptr;
      for (const gui::PaintItem& item : rec.items) {
        if (item.kind == gui::PaintItem::Kind::text && item.text.starts_with("Inline stream:")) status = &item;
      }
      ASSERT_NE(status, nullptr);
      int lines = 0;
      bool red = false;
      for (const gui::PaintItem& item : rec.items) {
        if (item.kind != gui::PaintItem::Kind::text || !(item.clip == status->clip)) continue;
        ++lines;
        EXPECT_TRUE(item.clip.contains(item.rect)) << item.text;
        EXPECT_TRUE(ctx.fonts().has_glyphs(item.family, item.text)) << item.text;
        red = red || item.color == ui::live_panel_error_color(ui::compute_palette(pc.theme));
      }
      EXPECT_GE(lines, 3);  // hint, status, error line
      EXPECT_TRUE(red);
    }
  }
}

}  // namespace
}  // namespace kavlon::app
