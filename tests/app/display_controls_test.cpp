// The display controls over the board: folded, the MENU button rests in the header card's
// top-right corner without hiding any of the board's text or the card's rounded corner. (On
// screens smaller than 1280 × 720 the heritage card's heading band is lower than the button.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/display_controls.h"
#include "data/sample_provider.h"
#include "gui/headless.h"
#include "support/contrast_audit.h"
#include "ui/board.h"
#include "ui/fonts.h"
#include "ui/header_choice.h"
#include "ui/theme.h"

namespace kavlon::app {
namespace {

TEST(DisplayControls, FoldedMenuKeepsClearOfTheBoardsTextAndTheCardsCorner) {
  using namespace std::chrono;
  data::SampleProvider provider;
  data::DisplayData d = provider.get(
      time_point_cast<nanoseconds>(sys_days{year{2026} / December / 17} + hours{7} + minutes{42}), "ticker");
  // A Hayom Yom text long enough to run right up to the card's right edge on every line.
  d.hayom_yom_he = "שיחה קצרה על עבודת ה' בשמחה ובטוב לבב, מפני שהשמחה פורצת גדר ומביאה לידי עבודה פנימית";
  const config::BrandingConfig branding;
  const config::PaymentsConfig payments;
  const config::AlertsConfig alerts;
  const config::ExperimentalConfig experimental;
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    gui::Headless h(size);
    ui::install_fonts(h.context(), config::FontConfig{});
    for (config::ThemePreset theme : {config::ThemePreset::heritage, config::ThemePreset::paper_light}) {
      for (config::DisplayLanguage language : {config::DisplayLanguage::hebrew, config::DisplayLanguage::english}) {
        SCOPED_TRACE(std::string(config::enum_name(theme)) + " " + std::string(config::enum_name(language)) + " " +
                     std::to_string(static_cast<int>(size.x)));
        ui::install_style(h.context(), theme);
        ui::RenderSettings settings{branding, payments, alerts, experimental};
        settings.theme = theme;
        settings.language = language;
        ui::UiState state;
        bool menu_open = false;
        auto frame = [&](gui::Context& ctx) {
          ui::draw_board(ctx, d, state, ui::BoardTextures{}, settings, 1.0f / 60.0f);
          draw_display_controls(ctx, 0, 0, menu_open);
        };
        h.frame(frame);  // a corner overlay takes its size from the frame before
        const gui::FrameRecord& rec = h.frame(frame);
        const auto menu = rec.find_widgets("MENU");
        ASSERT_EQ(menu.size(), 1u);
        const gui::Rect m = menu[0]->rect;
        for (const gui::PaintItem& i : rec.items) {
          if (i.kind != gui::PaintItem::Kind::text || i.layer != "##kavlon_board") continue;
          const gui::Rect shown = i.rect.intersected(i.clip);
          if (shown.empty()) continue;
          EXPECT_TRUE(shown.intersected(m).empty()) << "MENU covers \"" << i.text << "\"";
        }
        // Inside the masthead's frame and off its rounded corner (radius 12), which also keeps
        // it inside the heritage card's square frame.
        const ui::BoardLayout layout = ui::compute_board_layout(size, d);
        const gui::Rect frame_rect = ui::compute_masthead_frame(layout.header);
        EXPECT_TRUE(frame_rect.contains(m));
        EXPECT_TRUE(m.max.x <= frame_rect.max.x - 12 || m.min.y >= frame_rect.min.y + 12);
      }
    }
  }
}

// Folded or unfolded, every button is a finger's size at 1280 x 720 and above: 44 points each
// way (a tight corner gives up the gap above MENU for it).
TEST(DisplayControls, EveryButtonIsAFingersSize) {
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    SCOPED_TRACE(static_cast<int>(size.x));
    gui::Headless h(size);
    for (bool open : {false, true}) {
      bool menu_open = open;
      auto frame = [&](gui::Context& ctx) { draw_display_controls(ctx, 0, 0, menu_open); };
      h.frame(frame);
      const gui::FrameRecord& rec = h.frame(frame);
      int buttons = 0;
      for (const gui::WidgetItem& w : rec.widgets) {
        if (w.kind != gui::WidgetItem::Kind::button) continue;
        ++buttons;
        EXPECT_GE(w.rect.width(), 44) << w.label;
        EXPECT_GE(w.rect.height(), 44) << w.label;
      }
      EXPECT_EQ(buttons, open ? 6 : 1);
    }
  }
}

// Every text of the unfolded controls reads at 4.5:1 or more against what it is drawn on, over
// the board of every theme: the buttons' labels and the "Display controls" caption beside
// Collapse, which lies on the board itself.
TEST(DisplayControls, EveryTextReadsOverTheBoardInEveryTheme) {
  using namespace std::chrono;
  data::SampleProvider provider;
  const data::DisplayData d = provider.get(
      time_point_cast<nanoseconds>(sys_days{year{2026} / December / 17} + hours{7} + minutes{42}), "ticker");
  const config::BrandingConfig branding;
  const config::PaymentsConfig payments;
  const config::AlertsConfig alerts;
  const config::ExperimentalConfig experimental;
  double lowest = 21;
  int runs_seen = 0;
  for (gui::Vec2 size : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    gui::Headless h(size);
    h.context().set_recording(true);
    ui::install_fonts(h.context(), config::FontConfig{});
    for (config::ThemePreset theme :
         {config::ThemePreset::heritage, config::ThemePreset::classic_dark, config::ThemePreset::steel_blue,
          config::ThemePreset::forest, config::ThemePreset::high_contrast, config::ThemePreset::paper_light}) {
      for (std::size_t issues : {std::size_t{0}, std::size_t{2}}) {
        SCOPED_TRACE(std::string(config::enum_name(theme)) + " " + std::to_string(static_cast<int>(size.x)) +
                     (issues > 0 ? " with issues" : ""));
        ui::install_style(h.context(), theme);
        ui::RenderSettings settings{branding, payments, alerts, experimental};
        settings.theme = theme;
        ui::UiState state;
        bool menu_open = true;
        auto frame = [&](gui::Context& ctx) {
          ui::draw_board(ctx, d, state, ui::BoardTextures{}, settings, 1.0f / 60.0f);
          draw_display_controls(ctx, issues, 1, menu_open);
        };
        h.frame(frame);  // a corner overlay takes its size from the frame before
        const gui::FrameRecord& rec = h.frame(frame);
        int here = 0;
        bool caption = false, collapse = false;
        for (const kavlon::test::TextContrast& run :
             kavlon::test::measure_text_contrast(*h.draw_data(), rec, h.context().display_size())) {
          if (run.window != "display_controls") continue;
          ++here;
          caption = caption || run.what == "Display controls";
          collapse = collapse || run.what.starts_with("Collapse");
          lowest = std::min(lowest, run.ratio);
          EXPECT_GE(run.ratio, 4.5) << kavlon::test::describe(run);
        }
        EXPECT_TRUE(caption && collapse) << "the audit saw the caption and Collapse";
        runs_seen += here;
      }
    }
  }
  std::printf("display controls: %d text runs, lowest contrast %.2f:1\n", runs_seen, lowest);
}

}  // namespace
}  // namespace kavlon::app
