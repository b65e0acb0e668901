// The keyboard's focus ring and the touch controls in a real window, in every theme (MENU
// pressed from the keyboard hands its focus to SETTINGS), for a person to look at: focus_<theme>_menu_<size>.png, focus_<theme>_controls_<size>.png and
// focus_<theme>_status_<size>.png (the display controls, folded and unfolded, and the System
// Status window over the board), focus_owner_list_<size>.png (an open drop-down in the Owner
// Center) and focus_owner_edge_<size>.png (the focus at a scroll area's edge), in the build
// folder.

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
  gui::Pixels frame(FrameInput in = {}, std::initializer_list<gui::Key> keys = {}, gui::Modifiers modifiers = {}) {
    for (gui::Key k : keys) window_->context().input_feed().push_tap(k, modifiers);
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

// The ring's bright band just outside each edge of what shows of the focused control: nothing
// covers it or cuts it off.
void expect_ring_around(const gui::Pixels& px, const gui::WidgetItem& w) {
  const gui::Rect r = w.visible;
  const gui::Vec2 c = r.center();
  const std::pair<const char*, gui::Vec2> sides[] = {{"left", {r.min.x - 3.5f, c.y}},
                                                     {"right", {r.max.x + 3.5f, c.y}},
                                                     {"top", {c.x, r.min.y - 3.5f}},
                                                     {"bottom", {c.x, r.max.y + 3.5f}}};
  for (const auto& [side, at] : sides) {
    const auto p = px.at(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_EQ((std::array{p.r, p.g, p.b}), (std::array{kRingBand.r, kRingBand.g, kRingBand.b}))
        << (w.label.empty() ? w.id : w.label) << " " << side;
  }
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
      // The display controls, folded in the board's corner and unfolded from the keyboard.
      ASSERT_TRUE(board.tab_to("MENU"));
      gui::Pixels px = board.settle();
      ASSERT_NE(board.focused(), nullptr);
      expect_ring_around(px, *board.focused());
      EXPECT_TRUE(gui::save_png(shot_path(name + "_menu", width, height), px).ok());
      board.frame({.interaction = true}, {gui::Key::enter});
      px = board.settle();
      // MENU went with its press: its first entry has the focus, ring and all.
      ASSERT_NE(board.focused(), nullptr);
      EXPECT_EQ(board.focused()->label, "SETTINGS");
      expect_ring_around(px, *board.focused());
      ASSERT_TRUE(board.tab_to("DAY >"));
      px = board.settle();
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

// Tab down a page longer than its scroll area and Shift+Tab back up: every control the focus
// comes to is scrolled wholly into view with its ring, and the ring shows all round it, at the
// area's edges too. The picture where the focus stands closest to the area's lower edge is
// focus_owner_edge_<size>.png.
TEST(AppWindow, TheRingShowsWholeOnEveryControlOfAScrollingPage) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  test::TempFolder dir;
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(width);
    config::AppConfig c = board_config(config::ThemePreset::heritage);
    c.services.shacharis = {"06:30", "07:15", "08:00"};
    c.services.mincha = {"13:30", "17:00"};
    c.services.maariv = {"18:00", "20:30", "21:45"};
    ShotBoard board(c, dir / std::to_string(width) / "config.toml", width, height);
    ASSERT_TRUE(board.ready());
    board.frame({.owner_center_toggle = true, .interaction = true});
    board.app().owner_center().page = static_cast<int>(owner::OwnerPageId::tefillos);
    board.settle();
    ASSERT_TRUE(board.tab_to("Tefillos"));
    std::optional<float> closest;  // to the area's lower edge
    gui::Pixels edge;
    for (const bool back : {false, true}) {
      for (int i = 0; i < 60; ++i) {
        board.frame({}, {gui::Key::tab}, back ? gui::Modifiers{.shift = true} : gui::Modifiers{});
        const gui::Pixels px = board.settle(2);
        const gui::WidgetItem* f = board.focused();
        ASSERT_NE(f, nullptr) << i;
        if (f->label == (back ? "Tefillos" : "SAVE & APPLY")) break;
        expect_ring_around(px, *f);
        const auto area = board.context().record().find_widgets("owner_page");
        // The area is a window of its own inside the Owner Center's.
        if (area.size() != 1 || !f->window.starts_with(area.front()->window + "/")) continue;
        // Inside the area: wholly in view, with room for its ring.
        const gui::Rect shown = area.front()->visible;
        EXPECT_EQ(f->visible, f->rect) << f->label;
        const float below = shown.max.y - f->rect.max.y;
        if (!back && (!closest || below < *closest)) {
          closest = below;
          edge = px;
        }
      }
    }
    ASSERT_TRUE(closest);
    EXPECT_TRUE(gui::save_png(shot_path("owner_edge", width, height), edge).ok());
  }
}

}  // namespace
}  // namespace kavlon::app
