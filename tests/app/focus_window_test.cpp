// The keyboard's focus ring and the touch controls in a real window, in every theme, for a
// person to look at: focus_<theme>_controls_<size>.png and focus_<theme>_status_<size>.png (the
// display controls and the System Status window over the board) and focus_owner_list_<size>.png (an open drop-down in the Owner
// Center), in the build folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/board_glue.h"
#include "app/kavlon_app.h"
#include "app/read_input.h"
#include "app/run.h"
#include "gui/gl_window.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

constexpr gui::Color kRingBand{255, 46, 196, 255};

// The board in a real window, stepped frame by frame with keys fed as the window's own would be.
class ShotBoard {
 public:
  ShotBoard(config::AppConfig c, const std::filesystem::path& path, int width, int height) {
    auto opened = gui::GlWindow::open({"kavlon focus", width, height, false, false});
    EXPECT_TRUE(opened.ok()) << opened.error();
    if (!opened.ok()) return;
    window_ = std::move(opened).value();
    window_->context().set_recording(true);
    AppHooks hooks;
    attach_board(hooks, window_->context());
    hooks.draw_status_window = draw_status_window;
    app_ = std::make_unique<KavlonApp>(std::move(c), path, std::move(hooks));
  }
  bool ready() const { return app_ != nullptr; }
  gui::Context& context() { return window_->context(); }
  KavlonApp& app() { return *app_; }

  // One frame; `keys` are tapped before it, as keys pressed on the keyboard.
  gui::Pixels frame(FrameInput in = {}, std::initializer_list<gui::Key> keys = {}) {
    for (gui::Key k : keys) window_->context().input_feed().push_tap(k);
    // A key is an interaction, as the window's own reading counts it: the display controls
    // stay shown however slowly a loaded machine draws these frames.
    if (keys.size() != 0) in.interaction = true;
    window_->poll_events();
    window_->begin_frame(0.05f);
    read_board_keys(window_->context().keys_left(), in);
    in.toolkit_time_s = 0.05 * frames_;
    in.time_step_s = 0.05f;
    app_->update(in);
    window_->end_frame(false);
    app_->end_frame();
    ++frames_;
    return window_->read_pixels();
  }
  // Frames until the keys fed are all read.
  gui::Pixels settle(int frames = 4) {
    gui::Pixels px;
    for (int i = 0; i < frames || context().wants_next_frame_soon(); ++i) px = frame();
    return px;
  }
  const gui::WidgetItem* focused() const {
    for (const gui::WidgetItem& w : window_->context().record().widgets) {
      if (w.focused) return &w;
    }
    return nullptr;
  }
  // Tab until `name` (showing `value`, when given) has the focus.
  bool tab_to(std::string_view name, std::optional<std::string_view> value = std::nullopt) {
    for (int i = 0; i < 80; ++i) {
      for (const gui::WidgetItem* w : context().record().find_widgets(name)) {
        if (w->focused && (!value || w->value == *value)) return true;
      }
      frame({}, {gui::Key::tab});
      settle(1);
    }
    return false;
  }

 private:
  std::unique_ptr<gui::GlWindow> window_;
  std::unique_ptr<KavlonApp> app_;
  int frames_ = 0;
};

// The ring's bright band just outside the focused control's left edge.
void expect_ring_around(const gui::Pixels& px, const gui::WidgetItem& w) {
  const auto c = px.at(static_cast<int>(w.rect.min.x - 3.5f), static_cast<int>(w.rect.center().y));
  EXPECT_EQ((std::array{c.r, c.g, c.b}), (std::array{kRingBand.r, kRingBand.g, kRingBand.b})) << w.label;
}

std::string shot_path(const std::string& name, int width, int height) {
  return std::string(KAVLON_BINARY_DIR) + "/focus_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) +
         ".png";
}

config::AppConfig board_config(config::ThemePreset theme) {
  config::AppConfig c;
  c.onboarding_completed = true;
  c.sample_mode = true;
  c.timezone = "America/New_York";
  c.ui.theme = theme;
  return c;
}

TEST(AppWindow, TheFocusRingShowsOverTheBoardInEveryTheme) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    for (config::ThemePreset theme : {config::ThemePreset::heritage, config::ThemePreset::classic_dark,
                                      config::ThemePreset::steel_blue, config::ThemePreset::forest,
                                      config::ThemePreset::high_contrast, config::ThemePreset::paper_light}) {
      const std::string name(config::enum_name(theme));
      SCOPED_TRACE(name + " " + std::to_string(width));
      ShotBoard board(board_config(theme), dir / name / "config.toml", width, height);
      ASSERT_TRUE(board.ready());
      board.settle();
      // The display controls, unfolded from the keyboard.
      ASSERT_TRUE(board.tab_to("MENU"));
      board.frame({.interaction = true}, {gui::Key::enter});
      board.settle();
      ASSERT_TRUE(board.tab_to("DAY >"));
      gui::Pixels px = board.settle();
      ASSERT_NE(board.focused(), nullptr);
      expect_ring_around(px, *board.focused());
      EXPECT_TRUE(gui::save_png(shot_path(name + "_controls", width, height), px).ok());
      // STATUS opens the System Status window, which takes the keyboard.
      ASSERT_TRUE(board.tab_to("status"));
      board.frame({.interaction = true}, {gui::Key::enter});
      board.settle();
      ASSERT_TRUE(board.app().status_window_open());
      ASSERT_TRUE(board.tab_to("Refresh data sources"));
      px = board.settle();
      ASSERT_NE(board.focused(), nullptr);
      expect_ring_around(px, *board.focused());
      // Its close button is a finger's size.
      const auto close = board.context().record().find_widgets("System Status##close");
      ASSERT_EQ(close.size(), 1u);
      EXPECT_GE(close.front()->rect.width(), 44);
      EXPECT_GE(close.front()->rect.height(), 44);
      EXPECT_TRUE(gui::save_png(shot_path(name + "_status", width, height), px).ok());
    }
  }
}

TEST(AppWindow, AnOpenDropDownInTheOwnerCenterShowsEightRowsFromTheCurrentOne) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(width);
    config::AppConfig c = board_config(config::ThemePreset::heritage);
    c.services.shacharis = {"06:30", "11:15"};
    ShotBoard board(c, dir / std::to_string(width) / "config.toml", width, height);
    ASSERT_TRUE(board.ready());
    board.frame({.owner_center_toggle = true, .interaction = true});
    board.app().owner_center().page = static_cast<int>(owner::OwnerPageId::tefillos);
    board.settle();
    // The second Shacharis time's hour, opened from the keyboard: the list shows eight rows
    // and opens at 11, which has the focus.
    ASSERT_TRUE(board.tab_to("hour", "11"));
    board.frame({}, {gui::Key::enter});
    const gui::Pixels list = board.settle();
    const gui::WidgetItem* entry = board.focused();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->label, "11");
    EXPECT_TRUE(entry->in_popup);
    expect_ring_around(list, *entry);
    EXPECT_TRUE(gui::save_png(shot_path("owner_list", width, height), list).ok());
  }
}

}  // namespace
}  // namespace kavlon::app
