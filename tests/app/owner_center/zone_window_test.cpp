// A shul in Jerusalem on a computer set to UTC, its guided setup and Owner Center in a real
// window, tapped by finger as a new owner would at 1280 x 720 and 1920 x 1080: the zone's problem
// and its "Use Asia/Jerusalem" stay in sight over the screen keyboard while a zone is typed, the
// drop-down shows the zone chosen and opens above the bar, and the Finish step takes the zone in
// one tap. Pictures for a person to look at, in the build folder:
// owner_setup_zone_typed_<size>.png, owner_setup_zone_list_<size>.png,
// owner_setup_finish_zone_<size>.png, owner_location_zone_<size>.png and
// owner_location_zone_typed_<size>.png.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "gui/gl_window.h"
#include "owner_window_shots.h"
#include "support/scoped_env.h"
#include "support/x11_client.h"

namespace kavlon::owner {
namespace {

config::AppConfig jerusalem(bool onboarding_completed) {
  config::AppConfig c;
  c.onboarding_completed = onboarding_completed;
  c.location.name = "Jerusalem";
  c.location.latitude = 31.7683;
  c.location.longitude = 35.2137;
  c.location.israel = true;
  return c;  // no zone: this computer's
}

// The state's window, and a finger on it through the X server.
class FingerOnWindow {
 public:
  FingerOnWindow(ConfigUi& state, int width, int height) : state_(&state), width_(width), height_(height) {
    title_ = "kavlon zone " + std::to_string(width) + " " + std::to_string(::getpid());
    auto opened = gui::GlWindow::open({title_, width, height, false, false});
    EXPECT_TRUE(opened.ok()) << opened.error();
    if (!opened.ok()) return;
    window_ = std::move(opened).value();
    context().set_recording(true);
    ui::install_fonts(context(), config::FontConfig{});
    // Connected once the window is open, as Xlib wants the toolkit's set-up first.
    x_.emplace();
    EXPECT_TRUE(x_->ok());
    if (!fakes_input()) return;
    x_window_ = x_->find_window(title_, std::chrono::seconds(10));
    EXPECT_TRUE(x_window_) << "the window is not found on the X server";
  }
  // Whether the X server takes test input (the test is skipped without it).
  bool fakes_input() const { return x_ && x_->ok() && x_->can_fake_input(); }
  bool ready() const { return window_ != nullptr && x_window_.has_value(); }
  gui::Context& context() { return window_->context(); }
  const gui::FrameRecord& record() { return context().record(); }

  // Frames; the last one's pixels. What FINISH or SAVE & APPLY handed over is kept in `saved`.
  gui::Pixels frames(int n) {
    gui::Pixels px;
    for (int f = 0; f < n; ++f) {
      window_->poll_events();
      context().set_pointer_is_finger(true);  // the press of the test's pointer is a finger's
      window_->begin_frame(0.05f);
      TestingInputs testing = settings_.inputs();
      if (auto handed = draw_owner_window(*state_, testing)) {
        saved = *handed;
        state_->save_done(*handed);
      }
      window_->end_frame(false);
      px = window_->read_pixels();
    }
    return px;
  }
  // The one control named `name` in the last frame; null when there is not exactly one.
  const gui::WidgetItem* find(std::string_view name) {
    const auto found = record().find_widgets(name);
    return found.size() == 1 ? found.front() : nullptr;
  }
  // A finger's tap on the middle of what shows of the control.
  void tap(std::string_view name) {
    const gui::WidgetItem* w = find(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_GT(w->visible.height(), 0) << name << " out of sight";
    const gui::Vec2 at = w->visible.center();
    const float scale = context().point_scale().events_per_point;
    x_->click(*x_window_, static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
    frames(8);
  }
  // Scrolls the scroll area holding `name` so the control stands `below` points under its top.
  void scroll_to(std::string_view name, float below) {
    const gui::WidgetItem* w = find(name);
    ASSERT_NE(w, nullptr) << name;
    ImGuiWindow* area = ImGui::FindWindowByName(w->window.c_str());
    ASSERT_NE(area, nullptr);
    ImGui::SetScrollY(area, area->Scroll.y + w->rect.min.y - area->InnerRect.Min.y - below);
    frames(3);
  }
  void save(const gui::Pixels& px, const std::string& name) {
    const std::string out = std::string(KAVLON_BINARY_DIR) + "/owner_" + name + "_" + std::to_string(width_) + "x" +
                            std::to_string(height_) + ".png";
    EXPECT_TRUE(gui::save_png(out, px).ok()) << out;
  }

  std::optional<config::AppConfig> saved;

 private:
  ConfigUi* state_;
  int width_;
  int height_;
  std::string title_;
  std::unique_ptr<gui::GlWindow> window_;
  std::optional<kavlon::test::X11Client> x_;
  std::optional<Window> x_window_;
  test::BoardTestSettings settings_;
};

// Runs `steps` by finger on a window at 1280 x 720 and at 1920 x 1080, each on a fresh state
// made on a computer set to UTC.
void by_finger_at_both_sizes(const std::function<ConfigUi()>& make_state,
                             const std::function<void(FingerOnWindow&, ConfigUi&)>& steps) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  kavlon::test::ScopedTz utc("UTC");
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    ConfigUi state = make_state();
    FingerOnWindow w(state, width, height);
    if (!w.fakes_input()) GTEST_SKIP() << "the X server takes no test input";
    ASSERT_TRUE(w.ready());
    steps(w, state);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Taps the zone field and types "jer" on the screen keyboard that comes up for it.
void type_jer_in_the_zone_field(FingerOnWindow& w, const ConfigUi& state) {
  w.tap("##timezone");
  ASSERT_TRUE(w.context().screen_keyboard().visible());
  for (const char* key : {"osk:j", "osk:e", "osk:r"}) w.tap(key);
  ASSERT_EQ(state.timezone_input, "jer");
}

// Whole, inside its window's view, and above `line` (the screen keyboard's top, a bar's top).
void expect_in_sight(const gui::Rect& shown, const gui::Rect& whole, float line, const std::string& what) {
  EXPECT_EQ(shown, whole) << what << " whole in sight";
  EXPECT_LE(whole.max.y, line) << what << " above " << line;
  EXPECT_GE(whole.min.y, 0) << what;
}

// The Location step: a zone typed by finger on the screen keyboard keeps its problem and the
// one-tap answer in sight; the answer taken, the drop-down reads it and its list opens within
// the room above the bar.
TEST(OwnerWindow, TheZonesProblemAndAnswerStayInSightAndTheListAboveTheBar) {
  by_finger_at_both_sizes(
      [] {
        ConfigUi state = ConfigUi::create(jerusalem(false), "/x/config.toml");
        state.onboarding_step = 1;
        return state;
      },
      [](FingerOnWindow& w, ConfigUi& state) {
        w.frames(3);
        w.scroll_to("##timezone", 60);
        type_jer_in_the_zone_field(w, state);
        if (::testing::Test::HasFatalFailure()) return;
        const gui::ScreenKeyboard& keyboard = w.context().screen_keyboard();
        const gui::Pixels typed = w.frames(3);
        ASSERT_TRUE(keyboard.visible()) << "still typing";
        const float top = keyboard.area(w.context().display_size()).min.y;

        const auto problem = w.record().find_text("Invalid timezone: \"jer\" (example: America/New_York).");
        ASSERT_EQ(problem.size(), 1u) << "the problem is named";
        expect_in_sight(problem.front()->rect.intersected(problem.front()->clip), problem.front()->rect, top,
                        "the problem");
        const gui::WidgetItem* use = w.find("use_nearest_zone");
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->label, "Use Asia/Jerusalem");
        expect_in_sight(use->visible, use->rect, top, "Use Asia/Jerusalem");
        const gui::WidgetItem* field = w.find("##timezone");
        ASSERT_NE(field, nullptr);
        expect_in_sight(field->visible, field->rect, top, "the field");
        w.save(typed, "setup_zone_typed");

        w.tap("use_nearest_zone");
        EXPECT_EQ(state.timezone_input, "Asia/Jerusalem");
        w.frames(3);
        ASSERT_NE(w.find("timezone_choice"), nullptr);
        EXPECT_EQ(w.find("timezone_choice")->value, "Asia/Jerusalem") << "the drop-down reads the zone chosen";

        // The list opened at the bottom of the step's view: it keeps above the bar.
        const gui::WidgetItem* combo = w.find("timezone_choice");
        ASSERT_NE(combo, nullptr);
        ImGuiWindow* step = ImGui::FindWindowByName(combo->window.c_str());
        ASSERT_NE(step, nullptr);
        ImGui::SetScrollY(step, step->Scroll.y + combo->rect.max.y - step->InnerClipRect.Max.y + 4);
        w.frames(3);
        w.tap("timezone_choice");
        const gui::Pixels listed = w.frames(3);
        const gui::WidgetItem* back = w.find("BACK");
        ASSERT_NE(back, nullptr);
        std::optional<gui::Rect> list;
        int entries = 0;
        for (const gui::WidgetItem& item : w.record().widgets) {
          if (item.kind != gui::WidgetItem::Kind::choice || !item.in_popup || item.visible.height() <= 0) continue;
          ++entries;
          const ImGuiWindow* popup = ImGui::FindWindowByName(item.window.c_str());
          ASSERT_NE(popup, nullptr);
          list = gui::Rect{{popup->Pos.x, popup->Pos.y}, {popup->Pos.x + popup->Size.x, popup->Pos.y + popup->Size.y}};
        }
        ASSERT_TRUE(list) << "the list is open";
        EXPECT_GE(entries, 3);
        EXPECT_LE(list->max.y, back->rect.min.y) << "the list runs over the bar";
        EXPECT_GE(list->min.y, 0);
        w.save(listed, "setup_zone_list");
      });
}

// The Finish step that waits for the zone offers it: two taps, "Use Asia/Jerusalem" and FINISH.
TEST(OwnerWindow, TheFinishStepTakesThePlacesZoneInOneTap) {
  by_finger_at_both_sizes(
      [] {
        ConfigUi state = ConfigUi::create(jerusalem(false), "/x/config.toml");
        state.onboarding_step = 4;
        return state;
      },
      [](FingerOnWindow& w, ConfigUi&) {
        const gui::Pixels shown = w.frames(4);
        ASSERT_NE(w.find("FINISH & START DISPLAY"), nullptr);
        EXPECT_FALSE(w.find("FINISH & START DISPLAY")->enabled);
        const gui::WidgetItem* use = w.find("use_nearest_zone");
        ASSERT_NE(use, nullptr);
        EXPECT_EQ(use->label, "Use Asia/Jerusalem");
        EXPECT_EQ(use->visible, use->rect) << "in sight as the step opens";
        w.save(shown, "setup_finish_zone");
        w.tap("use_nearest_zone");
        ASSERT_NE(w.find("FINISH & START DISPLAY"), nullptr);
        ASSERT_TRUE(w.find("FINISH & START DISPLAY")->enabled);
        w.tap("FINISH & START DISPLAY");
        ASSERT_TRUE(w.saved);
        EXPECT_EQ(w.saved->timezone, "Asia/Jerusalem");
      });
}

// The Owner Center's Location page with the computer's zone that does not fit: the problem over
// the field and the answer on its line, as an owner sees them; typing a zone over the screen
// keyboard, the answer stays in sight on the field's line, the only one the page shows at 720p.
TEST(OwnerWindow, TheLocationPageKeepsTheZonesAnswerOnTheFieldsLine) {
  by_finger_at_both_sizes(
      [] {
        ConfigUi state = test::open_owner_center(jerusalem(true), "/x/config.toml");
        state.page = static_cast<int>(OwnerPageId::location);
        return state;
      },
      [](FingerOnWindow& w, ConfigUi& state) {
        w.frames(3);
        w.scroll_to("##timezone", 200);
        const gui::Pixels px = w.frames(2);
        const gui::WidgetItem* use = w.find("use_nearest_zone");
        const gui::WidgetItem* field = w.find("##timezone");
        ASSERT_NE(use, nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(use->rect.min.y, field->rect.min.y) << "the answer on the field's line";
        test::expect_texts_inside_their_boxes(w.context(), "Owner Center");
        w.save(px, "location_zone");

        type_jer_in_the_zone_field(w, state);
        if (::testing::Test::HasFatalFailure()) return;
        const gui::ScreenKeyboard& keyboard = w.context().screen_keyboard();
        const gui::Pixels typed = w.frames(3);
        const float top = keyboard.area(w.context().display_size()).min.y;
        use = w.find("use_nearest_zone");
        field = w.find("##timezone");
        ASSERT_NE(use, nullptr);
        ASSERT_NE(field, nullptr);
        expect_in_sight(use->visible, use->rect, top, "Use Asia/Jerusalem");
        expect_in_sight(field->visible, field->rect, top, "the field");
        w.save(typed, "location_zone_typed");
        w.tap("use_nearest_zone");
        EXPECT_EQ(state.timezone_input, "Asia/Jerusalem");
      });
}

}  // namespace
}  // namespace kavlon::owner
