#include "app/board_glue.h"

#include <memory>
#include <utility>

#include "data/config_provider.h"
#include "data/sample_provider.h"
#include "ui/board.h"
#include "ui/fonts.h"
#include "ui/state.h"
#include "ui/theme.h"

namespace kavlon::app {
namespace {

std::optional<ui::Texture> board_texture(const std::optional<gui::Texture>& t) {
  if (!t) return std::nullopt;
  return ui::Texture{t->id(), static_cast<float>(t->width()), static_cast<float>(t->height())};
}

ui::BoardTextures board_textures(const LoadedTextures& t) {
  ui::BoardTextures b;
  b.background = board_texture(t.background);
  b.logo = board_texture(t.logo);
  for (const config::PaymentMethod m : config::all_payment_methods) b.payment(m) = board_texture(t.payment(m));
  return b;
}

ui::LivePanelFeed live_panel_feed(const LivePanelFrame& live) {
  ui::LivePanelFeed feed;
  feed.no_address = live.view.no_address;
  feed.frame = board_texture(live.picture);
  feed.status = live.view.status;
  feed.last_error = live.view.last_error;
  return feed;
}

}  // namespace

std::unique_ptr<data::DataProvider> make_board_provider(const config::AppConfig& config,
                                                        const std::filesystem::path& config_path) {
  if (config.sample_mode) return std::make_unique<data::SampleProvider>();
  return std::make_unique<data::ConfigProvider>(config.clone(), config_path);
}

void attach_board(AppHooks& hooks, gui::Context& ctx) {
  hooks.gui = &ctx;
  hooks.make_provider = make_board_provider;
  // Building the font atlas takes seconds on a small board and stalls that frame. The embedded
  // fonts cannot change while running, so an unchanged choice of them is not rebuilt; fonts
  // read from files are, since the file may have been replaced.
  auto installed = std::make_shared<std::optional<config::FontConfig>>();
  hooks.install_fonts_and_style = [&ctx, installed](const config::AppConfig& c) {
    const bool from_file = c.ui.font.preset == config::FontPreset::custom ||
                           c.ui.font.preset == config::FontPreset::original_david;
    if (from_file || *installed != c.ui.font) {
      ui::install_fonts(ctx, c.ui.font);
      *installed = c.ui.font;
    }
    ui::install_style(ctx, c.ui.theme);
  };
  // The board's own state lives as long as the window and is never reset by a rebuild.
  auto state = std::make_shared<ui::UiState>();
  hooks.video_frames = LiveFrameTexture::window_gpu();
  hooks.render_board = [&ctx, state](const BoardFrame& f) {
    const ui::RenderSettings settings{
        .branding = f.config.branding,
        .payments = f.config.payments,
        .alerts = f.config.alerts,
        .experimental = f.config.experimental,
        .scroll_speed_multiplier = f.config.ui.scroll_speed_multiplier,
        .day_offset = f.day_offset,
        .time_override = f.time_override
                             ? std::optional(std::chrono::duration_cast<std::chrono::seconds>(*f.time_override))
                             : std::nullopt,
        .theme = f.config.ui.theme,
        .language = f.config.ui.language,
    };
    state->live_panel.feed = live_panel_feed(f.live_panel);
    state->live_panel.requests = {};
    ui::draw_board(ctx, f.data, *state, board_textures(f.textures), settings, f.time_step_s);
    return std::exchange(state->live_panel.requests, {});
  };
}

}  // namespace kavlon::app
