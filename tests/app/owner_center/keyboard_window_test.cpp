// The screen keyboard over the Owner Center and the guided setup in a real window, for a person
// to look at (owner_*_keyboard_<size>.png in the build folder):
// - the guided setup's Location step, tapped open on the Timezone field: the window keeps its
//   navigation bar and the field above the keyboard, which shows its English letters;
// - the Tefillos page and step driven by a finger alone (the X server's test pointer, which SDL
//   turns into a touch screen's): a tap on the bar presses it on its first tap, a minute box's
//   note leaves AM/PM and Remove in place, and the page is back where it was once the keyboard
//   goes.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/gl_window.h"
#include "owner_window_shots.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/x11_client.h"

namespace kavlon::owner {
namespace {

void shoot_zone_step(int width, int height) {
  SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
  const std::string title = "kavlon keyboard " + std::to_string(width) + " " + std::to_string(::getpid());
  auto opened = gui::GlWindow::open({title, width, height, false, false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  gui::GlWindow& w = **opened;
  gui::Context& ctx = w.context();
  ctx.set_recording(true);
  ui::install_fonts(ctx, config::FontConfig{});
  kavlon::test::X11Client x;
  ASSERT_TRUE(x.ok());
  if (!x.can_fake_input()) GTEST_SKIP() << "the X server takes no test input";
  const auto window = x.find_window(title, std::chrono::seconds(10));
  ASSERT_TRUE(window);

  config::AppConfig fresh = test::applied_config();
  fresh.onboarding_completed = false;
  ConfigUi state = ConfigUi::create(fresh, "/x/config.toml");
  state.onboarding_step = 1;
  state.timezone_input = "America/New_York";
  test::BoardTestSettings settings;
  gui::Pixels px;
  const auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      w.poll_events();
      ctx.set_pointer_is_finger(true);  // the press of the test's pointer is a finger's
      w.begin_frame(0.05f);
      TestingInputs testing = settings.inputs();
      (void)draw_owner_window(state, testing);
      w.end_frame(false);
      px = w.read_pixels();
    }
  };
  frames(3);
  // The field near the top of the step, where the pointer reaches it on any of these screens.
  const auto field = ctx.record().find_widgets("##timezone");
  ASSERT_EQ(field.size(), 1u);
  ImGuiWindow* step = ImGui::FindWindowByName(field.front()->window.c_str());
  ASSERT_NE(step, nullptr);
  ImGui::SetScrollY(step, step->Scroll.y + field.front()->rect.min.y - step->InnerRect.Min.y - 60);
  frames(3);
  const gui::WidgetItem* zone = ctx.record().find_widgets("##timezone").front();
  ASSERT_GT(zone->visible.height(), 0);
  const gui::Vec2 at = zone->visible.center();
  const float scale = ctx.point_scale().events_per_point;
  x.click(*window, static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
  frames(8);

  const gui::ScreenKeyboard& keyboard = ctx.screen_keyboard();
  ASSERT_TRUE(keyboard.visible());
  EXPECT_EQ(keyboard.page(), gui::KeyboardPage::english);
  const float top = keyboard.area(ctx.display_size()).min.y;
  for (const char* name : {"##timezone", "BACK", "NEXT", "SET UP LATER"}) {
    const auto found = ctx.record().find_widgets(name);
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found.front()->visible, found.front()->rect) << name << " whole in its window";
    EXPECT_LE(found.front()->rect.max.y, top) << name << " above the keyboard";
    EXPECT_GE(found.front()->rect.min.y, 0) << name;
  }
  test::expect_texts_inside_their_boxes(ctx, "Welcome to Kavlon");
  const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_setup_zone_keyboard_" + std::to_string(width) + "x" +
                          std::to_string(height) + ".png";
  EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
}

TEST(OwnerWindow, GuidedSetupZoneStepOverTheScreenKeyboard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    shoot_zone_step(width, height);
  }
}

// A real window over `state` whose pointer is a finger: SDL turns the test's presses into a
// touch screen's, as they reach the board on a touch screen.
class FingerWindow {
 public:
  FingerWindow(ConfigUi& state, int width, int height)
      : touch_("SDL_MOUSE_TOUCH_EVENTS", "1"),
        state_(&state),
        title_("kavlon finger " + std::to_string(width) + " " + std::to_string(::getpid())) {
    auto opened = gui::GlWindow::open({title_, width, height, false, false});
    if (!opened.ok()) {
      error_ = opened.error();
      return;
    }
    window_ = std::move(*opened);
    window_->context().set_recording(true);
    ui::install_fonts(window_->context(), config::FontConfig{});
    if (x_.ok() && x_.can_fake_input()) x_window_ = x_.find_window(title_, std::chrono::seconds(10));
    frames(3);
  }
  // Why it cannot be driven; empty when it can.
  std::string problem() const {
    if (!error_.empty()) return error_;
    return x_window_ ? "" : "the X server takes no test input";
  }
  gui::Context& context() { return window_->context(); }
  const gui::ScreenKeyboard& keyboard() { return context().screen_keyboard(); }

  void frames(int n, float time_step = 0.05f) {
    for (int f = 0; f < n; ++f) {
      window_->poll_events();
      window_->begin_frame(time_step);
      if (auto s = test::draw_and_save(*state_, settings_)) saved = std::move(s);
      window_->end_frame(false);
      pixels_ = window_->read_pixels();
    }
  }
  // The one control `name` inside the IdScopes `scope`, in the last frame; null when not one.
  const gui::WidgetItem* find(std::string_view name, std::initializer_list<std::string_view> scope = {}) {
    const gui::WidgetItem* found = nullptr;
    for (const gui::WidgetItem* w : context().record().find_widgets(name)) {
      auto at = w->scope.begin();
      bool inside = true;
      for (std::string_view s : scope) {
        at = std::find(at, w->scope.end(), s);
        if (at == w->scope.end()) {
          inside = false;
          break;
        }
        ++at;
      }
      if (!inside) continue;
      if (found != nullptr) return nullptr;
      found = w;
    }
    return found;
  }
  // One tap of the finger on the middle of `r`, and the frames that follow it. The hand rests a
  // moment before it, as between two taps on different controls: a second press within half a
  // second counts as the last tap landing again (gui/tap_burst.h).
  void tap(gui::Rect r) {
    frames(1, 0.6f);
    const float scale = context().point_scale().events_per_point;
    x_.click(*x_window_, static_cast<int>(r.center().x * scale), static_cast<int>(r.center().y * scale));
    frames(8);
  }
  bool tap(std::string_view name, std::initializer_list<std::string_view> scope = {}) {
    const gui::WidgetItem* w = find(name, scope);
    if (w == nullptr || w->visible.height() <= 0) return false;
    tap(w->visible);
    return true;
  }
  void save_picture(const std::string& name) {
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/" + name + ".png";
    EXPECT_TRUE(gui::save_png(out, pixels_).ok()) << out;
  }

  std::optional<config::AppConfig> saved;

 private:
  kavlon::test::ScopedEnv touch_;
  ConfigUi* state_;
  std::string title_;
  std::string error_;
  std::unique_ptr<gui::GlWindow> window_;
  kavlon::test::X11Client x_;
  std::optional<::Window> x_window_;
  test::BoardTestSettings settings_;
  gui::Pixels pixels_;
};

std::string size_name(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The Owner Center's Tefillos page by finger: a minute box low on the page is tapped, 99 typed on
// the screen keyboard's digits and Enter tapped; the box says it took 59, AM/PM and Remove are
// where they were, the box is back in its place for the next tap, and one tap on SAVE & APPLY,
// with the keyboard up again, saves.
void tefillos_page_by_finger(int width, int height) {
  SCOPED_TRACE(size_name(width, height));
  kavlon::test::TempFolder folder;
  config::AppConfig applied = test::applied_config();
  applied.services.maariv = {"18:00", "20:15"};
  ConfigUi state = test::open_owner_center(applied, folder.path() / "config.toml");
  state.page = static_cast<int>(OwnerPageId::tefillos);
  FingerWindow w(state, width, height);
  if (!w.problem().empty()) GTEST_SKIP() << w.problem();
  const std::initializer_list<std::string_view> row = {"owner_maariv", "1"};
  const std::initializer_list<std::string_view> clock = {"owner_maariv", "1", "clock"};
  // The row low on the page, where the keyboard comes, with room under it for its note.
  const gui::WidgetItem* box = w.find("minute", clock);
  ASSERT_NE(box, nullptr);
  ImGuiWindow* page = ImGui::FindWindowByName(box->window.c_str());
  ASSERT_NE(page, nullptr);
  ImGui::SetScrollY(page, page->Scroll.y + box->rect.max.y - (page->InnerRect.Max.y - 130));
  w.frames(3);
  const gui::Rect before = w.find("minute", clock)->rect;
  const gui::Rect ampm = w.find("ampm", clock)->rect;
  const gui::Rect remove = w.find("Remove", row)->rect;
  const float keyboard_top = gui::compute_keyboard_area(w.context().display_size()).min.y;
  // On the short screen the page must scroll to keep it in sight; on the tall one the window
  // alone rises.
  if (height == 720) {
    ASSERT_GT(before.max.y, keyboard_top) << "where the keyboard comes";
  }

  ASSERT_TRUE(w.tap("minute", clock));
  ASSERT_TRUE(w.keyboard().visible()) << "a finger's tap opens it";
  EXPECT_LE(w.find("minute", clock)->rect.max.y, keyboard_top) << "the box above it";
  EXPECT_NE(w.find("minute", clock)->rect, before) << "moved for the keyboard";
  for (const char* key : {"osk:9", "osk:9"}) ASSERT_TRUE(w.tap(key));
  w.save_picture("owner_tefillos_keyboard_" + size_name(width, height));
  ASSERT_TRUE(w.tap("osk:enter"));
  ASSERT_FALSE(w.keyboard().visible());
  EXPECT_EQ(state.working_config.services.maariv[1], "20:59");
  EXPECT_FALSE(w.context().record().find_wrapped_text("59 is the most: 99 was changed to 59.").empty());
  EXPECT_EQ(w.find("minute", clock)->rect, before) << "the box where the finger last saw it";
  EXPECT_EQ(w.find("ampm", clock)->rect, ampm);
  EXPECT_EQ(w.find("Remove", row)->rect, remove);
  w.save_picture("owner_tefillos_note_" + size_name(width, height));

  ASSERT_TRUE(w.tap("minute", clock));
  ASSERT_TRUE(w.keyboard().visible()) << "the next tap on the box finds it";
  ASSERT_TRUE(w.tap("SAVE & APPLY"));
  ASSERT_TRUE(w.saved.has_value()) << "saved on the first tap";
  EXPECT_EQ(w.saved->services.maariv[1], "20:59");
  EXPECT_FALSE(state.open);
}

// The guided setup's Tefillos step by finger: with the keyboard up over a minute box, one tap on
// NEXT goes one step.
void setup_step_by_finger(int width, int height) {
  SCOPED_TRACE(size_name(width, height));
  config::AppConfig fresh = test::applied_config();
  fresh.onboarding_completed = false;
  fresh.services.shacharis = {"06:30"};
  ConfigUi state = ConfigUi::create(fresh, "/x/config.toml");
  state.onboarding_step = 3;
  FingerWindow w(state, width, height);
  if (!w.problem().empty()) GTEST_SKIP() << w.problem();
  ASSERT_TRUE(w.tap("minute", {"owner_shacharis", "0", "clock"}));
  ASSERT_TRUE(w.keyboard().visible());
  w.save_picture("owner_setup_tefillos_keyboard_" + size_name(width, height));
  ASSERT_TRUE(w.tap("NEXT"));
  EXPECT_EQ(state.onboarding_step, 4) << "one step on the first tap";
  EXPECT_FALSE(w.keyboard().visible());
}

TEST(OwnerWindow, TheTefillosPageAndStepByFingerWithTheScreenKeyboard) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    tefillos_page_by_finger(width, height);
    setup_step_by_finger(width, height);
  }
}

}  // namespace
}  // namespace kavlon::owner
