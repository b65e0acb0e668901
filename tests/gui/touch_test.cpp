// Controls under a finger: a swipe scrolls and never presses, toggles or changes anything;
// windows stay where the program put them; lists are long enough and open at their value; a
// removal asks twice.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <string>

#include "gui/driver.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

// A page of every kind of control in a scroll area too short for it, in a window placed in the
// middle of the screen.
struct Page {
  int clicks = 0;
  bool box = false;
  int number = 5;
  float slider = 1.0f;
  int choice = 1;
  std::string text = "Kiddush";
  int combo_opened = 0;

  void draw() {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Settings", {.size = {700, 500}, .centered = true});
    if (!window) return;
    label("Above the page");
    ScrollArea area("page", {.max_height = 320});
    if (!area) return;
    const std::array<std::string_view, 3> choices = {"Hebrew", "English", "Both"};
    for (int i = 0; i < 3; ++i) {
      IdScope row(i);
      if (button("Press me")) ++clicks;
      check_box("Show weather", box);
      number_field("Minutes", number, Range<int>{0, 59}, 1, {.width = 80});
      slider_number("Speed", slider, {0.1f, 2.0f}, {.decimals = 1, .width = 200});
      if (combo("Language", choice, choices, 200)) ++combo_opened;
      text_field("Name", text, {.width = 300});
      space(40);
    }
  }
};

float window_y(const char* name) { return ImGui::FindWindowByName(name)->Pos.y; }

TEST(Touch, ASwipeOverAPageScrollsItAndChangesNothing) {
  Headless h;
  Page page;
  Driver owner(h, [&](Context&) { page.draw(); });
  const float settings_y = window_y("Settings");
  // Start the swipe on each kind of control in turn, in the first row, still in view.
  struct Start {
    std::string_view name;
    std::initializer_list<std::string_view> scope;
  };
  const Start starts[] = {{"Press me", {"0"}}, {"Show weather", {"0"}}, {"Minutes", {"0"}},
                          {"step_up", {"0", "Minutes"}}, {"Speed", {"0"}}, {"Language", {"0"}}, {"Name", {"0"}}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    const WidgetItem& w = owner.find(start.name, start.scope);
    const std::uint32_t id = w.imgui_id;
    const float before = w.rect.min.y;
    owner.swipe(start.name, {0, -120}, start.scope);
    const WidgetItem* after = nullptr;
    for (const WidgetItem& x : owner.record().widgets) {
      if (x.imgui_id == id) after = &x;
    }
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->rect.min.y, before - 120, 1.5f) << "the page followed the finger";
    EXPECT_EQ(window_y("Settings"), settings_y) << "the window stayed put";
    EXPECT_EQ(page.clicks, 0);
    EXPECT_FALSE(page.box);
    EXPECT_EQ(page.number, 5);
    EXPECT_FLOAT_EQ(page.slider, 1.0f);
    EXPECT_EQ(page.choice, 1);
    EXPECT_EQ(page.text, "Kiddush");
    EXPECT_EQ(ImGui::GetCurrentContext()->ActiveId, 0u) << "no field started typing";
    EXPECT_EQ(owner.find_if_any("Both"), nullptr) << "no list opened";
    owner.swipe("page", {0, 400});  // back to the top for the next one
  }
  // A tap is still a press.
  owner.tap("Press me", {"0"});
  EXPECT_EQ(page.clicks, 1);
}

TEST(Touch, WindowsAndModalsStayWhereTheyArePut) {
  Headless h;
  bool open = true;
  Driver owner(h, [&](Context&) {
    Controls controls;
    {
      Window window("Status", {.open = &open, .size = {400, 0}, .at = {60, 60}});
      if (window) button("Refresh");
    }
    {
      Window window("Owner", {.size = {500, 400}, .centered = true});
      if (window && button("Open picker")) open_popup("Picker");
      Modal modal("Picker");
      if (modal) button("Cancel");
    }
  });
  const ImVec2 status = ImGui::FindWindowByName("Status")->Pos;
  const ImVec2 size = ImGui::FindWindowByName("Status")->Size;
  const ImVec2 owner_at = ImGui::FindWindowByName("Owner")->Pos;
  owner.drag("Refresh", {200, 150});
  const Rect close = owner.find("Status##close").rect;
  owner.drag_from(Vec2{close.min.x - 60, close.center().y}, {250, 200});  // the title bar
  owner.drag_from(Vec2{owner_at.x + 480, owner_at.y + 390}, {100, 100});   // the corner's grip
  EXPECT_EQ(ImGui::FindWindowByName("Status")->Pos.x, status.x);
  EXPECT_EQ(ImGui::FindWindowByName("Status")->Pos.y, status.y);
  EXPECT_EQ(ImGui::FindWindowByName("Status")->Size.x, size.x);
  EXPECT_EQ(ImGui::FindWindowByName("Owner")->Pos.x, owner_at.x);
  EXPECT_EQ(ImGui::FindWindowByName("Owner")->Pos.y, owner_at.y);
  // The close button is a finger's size.
  EXPECT_GE(close.width(), 44);
  EXPECT_GE(close.height(), 44);
  owner.tap("Status##close");
  EXPECT_FALSE(open);
  owner.click("Open picker");
  const ImGuiWindow* modal = ImGui::FindWindowByName("Picker");
  ASSERT_NE(modal, nullptr);
  const ImVec2 modal_at = modal->Pos;
  owner.drag_from(Vec2{modal_at.x + 20, modal_at.y + 10}, {150, 150});
  EXPECT_EQ(ImGui::FindWindowByName("Picker")->Pos.x, modal_at.x);
  EXPECT_EQ(ImGui::FindWindowByName("Picker")->Pos.y, modal_at.y);
}

TEST(Touch, ListsShowEightRowsAndOpenAtTheCurrentEntry) {
  Headless h;
  int hour = 10;  // "11"
  const std::array<std::string_view, 12> hours = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
  Driver owner(h, [&](Context&) {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 700)});
    if (window) combo("Hour", hour, hours, 120);
  });
  owner.click("Hour");
  int shown = 0;
  for (std::string_view h : hours) {
    const WidgetItem* entry = owner.find_if_any(h);
    ASSERT_NE(entry, nullptr) << h;
    EXPECT_GE(entry->rect.height(), 44) << h;
    if (entry->visible.height() >= entry->rect.height() - 1) ++shown;
  }
  EXPECT_GE(shown, 8) << "at least eight whole rows";
  const WidgetItem& current = owner.find("11");
  EXPECT_GE(current.visible.height(), current.rect.height() - 1) << "opened at the current hour";
  owner.tap("12");
  EXPECT_EQ(hour, 11);
  EXPECT_EQ(owner.find_if_any("1"), nullptr) << "the list closed";
}

// A list shorter than eight rows is only as tall as its rows: wherever it opens it leaves its
// box free, so a second press on the box closes it.
TEST(Touch, AShortListLeavesItsBoxFreeAndASecondPressClosesIt) {
  Headless h;
  Driver owner(h, [&](Context&) {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 700)});
    if (!window) return;
    space(560);  // the box sits low: the list opens above it
    Combo list("Zone", "Choose...");
    if (!list) return;
    choice("Europe/London", false);
    choice("Asia/Jerusalem", false);
  });
  owner.click("Zone");
  const WidgetItem* last = owner.find_if_any("Asia/Jerusalem");
  ASSERT_NE(last, nullptr);
  const ImGuiWindow* popup = ImGui::GetCurrentContext()->OpenPopupStack.back().Window;
  ASSERT_NE(popup, nullptr);
  EXPECT_LE(popup->Size.y, 2 * 44 + 40) << "two rows and the list's padding";
  const Rect box = owner.find("Zone").rect;
  EXPECT_FALSE(popup->Rect().Contains(ImVec2(box.center().x, box.center().y)));
  owner.click("Zone");
  EXPECT_EQ(owner.find_if_any("Europe/London"), nullptr) << "the list closed";
}

TEST(Touch, ARemovalAsksForASecondTapSoTheNextRowIsNotRemovedByTheSameTaps) {
  Headless h;
  std::vector<std::string> rows = {"06:30", "07:00", "07:45"};
  Driver owner(h, [&](Context&) {
    Controls controls({.text_size = 18, .min_height = 44});
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 700)});
    if (!window) return;
    std::optional<std::size_t> removed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      IdScope row(static_cast<int>(i));
      label(rows[i], {.beside_controls = true});
      same_line();
      if (confirm_button("Remove", "Remove?")) removed = i;
    }
    if (removed) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*removed));
  });
  const Rect first = owner.find("Remove", {"0"}).rect;
  owner.tap("Remove", {"0"});
  EXPECT_EQ(owner.find("Remove", {"0"}).label, "Remove?");
  EXPECT_EQ(owner.find("Remove", {"0"}).rect.width(), first.width()) << "nothing beside it moves";
  EXPECT_EQ(rows.size(), 3u);
  owner.tap("Remove", {"0"});
  EXPECT_EQ(rows, (std::vector<std::string>{"07:00", "07:45"}));
  // The next row's button is now where the finger was: the same quick tap only asks.
  owner.click_at(first.center());
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(owner.find("Remove", {"0"}).label, "Remove?");
  // Another control pressed in between lets go of the question.
  owner.tap("Remove", {"1"});
  EXPECT_EQ(owner.find("Remove", {"0"}).label, "Remove");
  EXPECT_EQ(owner.find("Remove", {"1"}).label, "Remove?");
}

// A tap that lands twice (a bouncing screen, an impatient double tap): its second landing never
// presses what the first one brought up under the finger, or a step that has just changed;
// the same control takes both, and a tap a moment later is a tap of its own.
TEST(Touch, ATapLandingTwiceNeverPressesWhatItsFirstLandingBroughtUp) {
  struct Board {
    bool menu_open = false;
    int status = 0;
    int step = 0;
    int plus = 0;
    void draw() {
      Controls controls({.text_size = 18, .min_height = 44});
      Window window("Board", {.place = rect_xywh(0, 0, 900, 700)});
      if (!window) return;
      // STATUS unfolds where MENU was.
      if (!menu_open) {
        if (button("MENU", {.min_size = {120, 44}})) menu_open = true;
      } else if (button("STATUS", {.min_size = {120, 44}})) {
        ++status;
      }
      // The next step's NEXT stands where NEXT stood.
      if (button("NEXT", {.min_size = {120, 44}})) {
        ++step;
        note_new_view();
      }
      if (button("+")) ++plus;
    }
  };
  struct Case {
    const char* tapped;
    float gap;  // seconds between the two landings
    bool menu_open;
    int status, step, plus;
  };
  const Case cases[] = {
      {"MENU", 0.15f, true, 0, 0, 0},
      {"MENU", 0.4f, true, 0, 0, 0},
      {"MENU", 0.8f, true, 1, 0, 0},  // STATUS tapped on purpose
      {"NEXT", 0.15f, false, 0, 1, 0},
      {"NEXT", 0.8f, false, 0, 2, 0},
      {"+", 0.15f, false, 0, 0, 2},  // the same control: a double tap counts twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tapped) + " " + std::to_string(c.gap));
    Headless h;
    Board board;
    Driver owner(h, [&](Context&) { board.draw(); });
    owner.tap_twice(c.tapped, c.gap);
    EXPECT_EQ(board.menu_open, c.menu_open);
    EXPECT_EQ(board.status, c.status);
    EXPECT_EQ(board.step, c.step);
    EXPECT_EQ(board.plus, c.plus);
    // Keys are never held back: Enter twice goes two steps.
    for (int i = 0; i < 5 && (owner.focused() == nullptr || owner.focused()->label != "NEXT"); ++i) owner.press(Key::tab);
    ASSERT_NE(owner.focused(), nullptr);
    ASSERT_EQ(owner.focused()->label, "NEXT");
    owner.press(Key::enter);
    owner.press(Key::enter);
    EXPECT_EQ(board.step, c.step + 2);
  }
}

}  // namespace
}  // namespace kavlon::gui
