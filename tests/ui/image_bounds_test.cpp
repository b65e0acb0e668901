/*
 * Compares the largest sizes predicted for the board's pictures with the rectangles the board
 * really paints. A helper draws the whole board headless with just the textures a test supplies,
 * then picks the image items out of the paint record. As one texture is set at a time, each
 * rectangle found belongs to the picture under test. The background and logo must match their
 * bounds, while payment pictures must stay within theirs and come reasonably near them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/headless.h"
#include "sample_board.h"
#include "ui/board.h"
#include "ui/fonts.h"
#include "ui/image_bounds.h"

namespace kavlon::ui {
namespace {

using config::PaymentReplacePanel;
using config::ThemePreset;

// The board painted with only the pictures given, on `window`.
class PictureBoard {
 public:
  // Fonts are installed once per window size; the style is set again for each picture list because
  // the theme may differ between calls.
  explicit PictureBoard(gui::Vec2 window) : h_(window) { install_fonts(h_.context(), config::FontConfig{}); }

  std::vector<gui::Rect> images(ThemePreset theme, PaymentReplacePanel replace, bool optional_row,
                                const BoardTextures& textures) {
    install_style(h_.context(), theme);
    config::BrandingConfig branding;
    branding.logo_height = 500;  // as tall as the band allows
    config::PaymentsConfig payments;
    payments.enabled = true;
    payments.replace = replace;
    config::AlertsConfig alerts;
    config::ExperimentalConfig experimental;
    const RenderSettings settings{.branding = branding,
                                  .payments = payments,
                                  .alerts = alerts,
                                  .experimental = experimental,
                                  .time_override = std::nullopt,
                                  .theme = theme};
    data::DisplayData day = testing::sample_board();
    day.show_daily_thought_panel = optional_row;
    UiState state;
    // The record is held by reference, so the rectangles are copied out before the next frame is
    // drawn. They are the full rectangles, not cut to their clip.
    const auto& record = h_.frame([&](gui::Context& ctx) { draw_board(ctx, day, state, textures, settings, 0.016f); });
    std::vector<gui::Rect> out;
    for (const gui::PaintItem& item : record.items) {
      if (item.kind == gui::PaintItem::Kind::image) out.push_back(item.rect);
    }
    return out;
  }

 private:
  gui::Headless h_;
};

// The tests read only where images are painted, so this id need not belong to an uploaded texture.
const gui::TextureId kFakeId = reinterpret_cast<gui::TextureId>(std::uintptr_t{7});

TEST(BoardImageBounds, BackgroundAndLogoFollowTheBoardFrame) {
  // The first window gives a scale of exactly 0.5, the lower limit. The other two give 1.5 and 3,
  // both held at 1.45, so their logo bound is the same 26 * 1.45 - 4 = 33.7 points high.
  for (const gui::Vec2 window : {gui::Vec2{640, 360}, gui::Vec2{1920, 1080}, gui::Vec2{3840, 2160}}) {
    const BoardImageBounds bounds = compute_board_image_bounds(window);
    // The board is the window less a 4-point margin; the logo at most the ticker band's 26 s
    // less 4 points.
    const float s = std::clamp(std::min(window.x / 1280, window.y / 720), 0.5f, 1.45f);
    EXPECT_EQ(bounds.background, (gui::Vec2{window.x - 8, window.y - 8}));
    EXPECT_NEAR(bounds.logo.y, 26 * s - 4, 0.01f);
    EXPECT_NEAR(bounds.logo.x, window.x - 8, 0.01f);

    PictureBoard board(window);
    BoardTextures background;
    background.background = Texture{kFakeId, 8192, 8192};
    const auto drawn = board.images(ThemePreset::heritage, PaymentReplacePanel::jewish_history, false, background);
    ASSERT_EQ(drawn.size(), 1u);
    // A square picture still covers the whole frame: on the 640 by 360 window it is drawn 632 by
    // 352.
    EXPECT_EQ(drawn[0], (gui::Rect{{4, 4}, {window.x - 4, window.y - 4}}));
    for (const bool optional_row : {false, true}) {
      BoardTextures logo;
      logo.logo = Texture{kFakeId, 200, 100};
      const auto logos = board.images(ThemePreset::classic_dark, PaymentReplacePanel::jewish_history, optional_row, logo);
      ASSERT_EQ(logos.size(), 1u);
      // The 500 asked for exceeds the band at each of these scales, so the drawn height must reach
      // the bound itself.
      EXPECT_NEAR(logos[0].height(), bounds.logo.y, 0.01f);
    }
  }
}

// Wherever the donations card goes, in either look, with or without the optional row, and
// whatever the picture's shape, the picture is drawn within the bound; and the bound is not
// much larger than the largest picture actually drawn.
TEST(BoardImageBounds, PaymentPicturesFitTheirBoundEverywhere) {
  for (const gui::Vec2 window : {gui::Vec2{640, 360}, gui::Vec2{1280, 720}, gui::Vec2{1920, 1080},
                                 gui::Vec2{1024, 1280}, gui::Vec2{3840, 2160}}) {
    const BoardImageBounds bounds = compute_board_image_bounds(window);
    PictureBoard board(window);
    // Width and height are tracked apart, so the two maxima may come from different pictures.
    gui::Vec2 largest;
    for (const ThemePreset theme : {ThemePreset::heritage, ThemePreset::paper_light}) {
      for (const auto replace : {PaymentReplacePanel::jewish_history, PaymentReplacePanel::hayom_yom_hebrew,
                                 PaymentReplacePanel::hayom_yom_english, PaymentReplacePanel::tehillim,
                                 PaymentReplacePanel::daily_study, PaymentReplacePanel::mispalelim}) {
        for (const bool optional_row : {false, true}) {
          // The very wide picture presses against the width limit and the very tall one against
          // the height limit; the square lies between.
          for (const gui::Vec2 picture : {gui::Vec2{300, 300}, gui::Vec2{3000, 100}, gui::Vec2{100, 3000}}) {
            BoardTextures textures;
            textures.payment(config::PaymentMethod::Zelle) = Texture{kFakeId, picture.x, picture.y};
            const auto drawn = board.images(theme, replace, optional_row, textures);
            // A card squeezed to no body at all draws no picture.
            ASSERT_LE(drawn.size(), 1u);
            if (drawn.empty()) continue;
            EXPECT_LE(drawn[0].width(), bounds.payment.x + 0.01f) << window.x << "x" << window.y;
            EXPECT_LE(drawn[0].height(), bounds.payment.y + 0.01f) << window.x << "x" << window.y;
            largest.x = std::max(largest.x, drawn[0].width());
            largest.y = std::max(largest.y, drawn[0].height());
          }
        }
      }
    }
    // Staying under the bound would also hold for a bound far too large, or if no picture were
    // ever drawn. Asking for three quarters of it in each direction rules out both.
    EXPECT_GE(largest.x, 0.75f * bounds.payment.x) << window.x << "x" << window.y;
    EXPECT_GE(largest.y, 0.75f * bounds.payment.y) << window.x << "x" << window.y;
  }
}

}  // namespace
}  // namespace kavlon::ui
