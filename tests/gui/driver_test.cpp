/*
 * Widgets are drawn by a body lambda and then worked by label, as a user would, to check that
 * clicks, typing and choices reach the code that draws them. A Driver takes a Headless and the
 * body, has already drawn once when its constructor returns, and draws again as it acts. The body
 * writes its results into locals of the test, which the test reads next to the items returned by
 * find. Those locals are captured by reference, so they are declared before the Driver.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <array>
#include <string>
#include <vector>

#include "gui/area.h"
#include "gui/driver.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

// Draws `contents` inside a fixed settings-like window with finger-sized controls.
template <class F>
Driver::Body in_window(F contents, Rect place = rect_xywh(0, 0, 900, 640)) {
  // `contents` is copied into the returned body, but the copy still refers to the test's locals.
  // Controls is built before Window, so the window closes first and the control style is undone
  // after it.
  return [contents, place](Context&) {
    Controls controls;
    Window window("Settings", {.place = place});
    if (window) contents();
  };
}

TEST(Driver, ClicksAButtonByItsLabel) {
  Headless h;
  int saves = 0;
  int closes = 0;
  Driver owner(h, in_window([&] {
    if (button("Save & Apply")) ++saves;
    same_line();
    if (button("Close without saving")) ++closes;
  }));
  owner.click("Save & Apply");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(closes, 0);
  owner.click("Save & Apply");
  EXPECT_EQ(saves, 2);  // two clicks, not one double click
  owner.click("Close without saving");
  EXPECT_EQ(closes, 1);
}

TEST(Driver, DisabledButtonsIgnoreClicks) {
  Headless h;
  int saves = 0;
  Driver owner(h, in_window([&] {
    if (button("Save & Apply", {.enabled = false})) ++saves;
  }));
  // find reports a disabled control like any other, and clicking it raises no error. The count
  // staying at 0 shows that the widget itself ignored the click.
  EXPECT_FALSE(owner.find("Save & Apply").enabled);
  owner.click("Save & Apply");
  EXPECT_EQ(saves, 0);
}

TEST(Driver, TypesIntoAFieldAndPressesKeys) {
  Headless h;
  std::string time;
  int submitted = 0;
  Driver owner(h, in_window([&] {
    text_field("##time", time, {.hint = "HH:MM", .width = 200});
    if (button("Apply")) ++submitted;
  }));
  owner.click("##time");
  owner.type("12:30");
  EXPECT_EQ(time, "12:30");
  // The field answers to "time" as well as "##time". Its recorded value has to follow the edited
  // string.
  EXPECT_EQ(owner.find("time").value, "12:30");
  owner.press(Key::backspace);
  EXPECT_EQ(time, "12:3");
  // Select everything and type over it.
  owner.press(Key::a, {.ctrl = true});
  // The selection must be replaced, not extended: without it, the remaining "12:3" would become
  // "12:307:05".
  owner.type("07:05");
  EXPECT_EQ(time, "07:05");
  // Enter leaves the field with its text; typing then goes nowhere.
  owner.press(Key::enter);
  owner.type("9");
  EXPECT_EQ(time, "07:05");
}

TEST(Driver, TogglesACheckBoxAndPicksFromACombo) {
  Headless h;
  bool israel = false;
  int protocol = 1;
  const std::array<std::string_view, 2> protocols = {"Legacy single-board companion (v1)",
                                                     "Production account platform (v2)"};
  Driver owner(h, in_window([&] {
    check_box("Use Israel calendar rules", israel);
    combo("Remote protocol", protocol, protocols, 420);
  }));
  owner.click("Use Israel calendar rules");
  EXPECT_TRUE(israel);
  EXPECT_EQ(owner.find("Use Israel calendar rules").value, "on");
  owner.click("Use Israel calendar rules");
  EXPECT_FALSE(israel);

  EXPECT_EQ(owner.find("Remote protocol").value, "Production account platform (v2)");
  owner.choose("Remote protocol", "Legacy single-board companion (v1)");
  // The combo stores an index into `protocols`, so picking the first entry turns 1 into 0.
  EXPECT_EQ(protocol, 0);
  EXPECT_EQ(owner.find("Remote protocol").value, "Legacy single-board companion (v1)");
  // The list closed with the choice.
  EXPECT_EQ(owner.find_if_any("Production account platform (v2)"), nullptr);
}

TEST(Driver, SwitchesTabsAndPages) {
  Headless h;
  int page = 0;
  std::string shown;
  const std::array<std::string_view, 3> pages = {"Home", "Tefillos", "Shiurim"};
  Driver owner(h, in_window([&] {
    page_bar("pages", pages, page);
    if (TabBar tabs("advanced"); tabs) {
      // Only the open tab's branch runs, so `shown` names the tab drawn last. The first tab is
      // open without a click, which is why "location" is there before any action.
      if (TabItem tab("Location"); tab) shown = "location";
      if (TabItem tab("Zmanim"); tab) shown = "zmanim";
    }
  }));
  EXPECT_EQ(shown, "location");
  owner.click("Zmanim");
  EXPECT_EQ(shown, "zmanim");
  EXPECT_EQ(owner.find("Zmanim").value, "on");
  EXPECT_EQ(owner.find("Location").value, "off");

  EXPECT_EQ(owner.find("Home").value, "on");
  owner.click("Shiurim");
  EXPECT_EQ(page, 2);
  EXPECT_EQ(owner.find("Shiurim").value, "on");
  EXPECT_EQ(owner.find("Home").value, "off");
}

TEST(Driver, RepeatedRowsAreFoundByTheirScope) {
  Headless h;
  std::vector<std::string> times = {"06:30", "07:15", "08:00"};
  Driver owner(h, in_window([&] {
    // The row to drop is noted during the loop and erased after it, so no row shifts or goes
    // missing while the rows are being drawn.
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < times.size(); ++i) {
      IdScope row(static_cast<int>(i));
      label("Service " + std::to_string(i + 1));
      same_line();
      if (button("Remove")) remove = i;
    }
    if (remove) times.erase(times.begin() + static_cast<std::ptrdiff_t>(*remove));
  }));
  // Three buttons share this label, so click throws instead of picking one. The scope "1" is the
  // IdScope of row index 1, so "07:15" is the time removed.
  EXPECT_THROW(owner.click("Remove"), DriverError);
  owner.click("Remove", {"1"});
  EXPECT_EQ(times, (std::vector<std::string>{"06:30", "08:00"}));
}

TEST(Driver, ReachesControlsScrolledOutOfView) {
  Headless h;
  int clicked = -1;
  Driver owner(h, in_window([&] {
    ScrollArea page("page", {.max_height = 300});
    if (!page) return;
    for (int i = 0; i < 40; ++i) {
      IdScope row(i);
      if (button("Row " + std::to_string(i))) clicked = i;
    }
  }));
  const WidgetItem* far = owner.find_if_any("Row 35");
  ASSERT_NE(far, nullptr);
  // A row outside the 300-high area is still recorded, with an empty visible part. The click has
  // to scroll it into view first, which in turn pushes Row 0 out.
  EXPECT_TRUE(far->visible.empty()) << "the row should start out of view";
  owner.click("Row 35");
  EXPECT_EQ(clicked, 35);
  EXPECT_FALSE(owner.find("Row 35").visible.empty());
  EXPECT_TRUE(owner.find_if_any("Row 0")->visible.empty());
}

TEST(Driver, ReachesControlsInANestedAreaScrolledAway) {
  Headless h;
  bool ticked = false;
  Driver owner(h, in_window([&] {
    ScrollArea page("page", {.max_height = 300});
    if (!page) return;
    // Two scrolls are needed: 900 of space puts the inner area below the 300-high page, and
    // another 400 puts the check box below the 120-high inner area.
    space(900);
    label("Advanced");
    ScrollArea inner("inner", {.max_height = 120, .border = true});
    if (!inner) return;
    space(400);
    check_box("Receive settings", ticked);
  }));
  owner.click("Receive settings");
  EXPECT_TRUE(ticked);
}

TEST(Driver, WorksInsideAModalAndPrefersItOverWhatLiesBehind) {
  Headless h;
  bool asked = false;
  int behind = 0;
  int confirmed = 0;
  Driver owner(h, in_window([&] {
    if (button("Reset changes")) open_popup("Reset?");
    // Shares its label with the modal's button. Unlike the repeated Remove buttons, this pair does
    // not make click throw: the one in the popup is taken, so `behind` stays 0.
    if (button("Cancel")) ++behind;
    if (Modal dialog("Reset?"); dialog) {
      asked = true;
      label("Discard every change since the last save?");
      if (button("Reset")) {
        ++confirmed;
        close_current_popup();
      }
      same_line();
      if (button("Cancel")) close_current_popup();
    }
  }));
  owner.click("Reset changes");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(owner.find("Reset").in_popup);
  owner.click("Cancel");  // the modal's, not the one behind it
  EXPECT_EQ(behind, 0);
  // A null result shows that Cancel closed the modal. It is then opened again to try the
  // confirming button.
  EXPECT_EQ(owner.find_if_any("Reset"), nullptr);
  owner.click("Reset changes");
  owner.click("Reset");
  EXPECT_EQ(confirmed, 1);
}

TEST(Driver, ClosesAWindowAndShowsTooltips) {
  Headless h;
  bool open = true;
  Driver owner(h, [&](Context&) {
    Controls controls;
    // Closing the window sets `open` to false through the pointer given below, and later draws
    // stop here.
    if (!open) return;
    Window window("Owner Center", {.open = &open, .size = {600, 400}});
    button("STATUS", {.tooltip = "Open runtime diagnostics"});
  });
  owner.hover("STATUS");
  EXPECT_EQ(owner.record().find_text("Open runtime diagnostics").size(), 1u);
  owner.click("Owner Center##close");
  EXPECT_FALSE(open);
}

TEST(Driver, NamesWhatWasDrawnWhenAControlIsMissing) {
  Headless h;
  Driver owner(h, in_window([&] { button("Home"); }));
  try {
    owner.click("Save & Apply");
    FAIL() << "expected DriverError";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Home\""), std::string::npos) << e.what();
  }
}

TEST(Driver, ClicksOverlayButtonsOverTheBoard) {
  Headless h({1280, 720});
  int menus = 0;
  Rect overlay_rect;
  Driver owner(h, [&](Context& ctx) {
    Area board(ctx, "##board", rect_xywh(0, 0, 1280, 720));
    board.ui().fill(rect_xywh(0, 0, 1280, 720), rgb(0x102030));
    Controls controls({.text_size = 14});
    // The 12-unit margins put the button's right edge at 1280 - 12 = 1268 and its top at 12. With
    // a width of 72 its left edge is 1196. The overlay adds no padding, so its rectangle equals
    // the button's.
    Overlay overlay(ctx, "##display_controls", OverlayPlace::at_corner(Corner::top_right, {12, 12}));
    if (button("MENU", {.min_size = {72, 36}})) ++menus;
    overlay_rect = overlay.ui().rect();
  });
  owner.click("MENU");
  EXPECT_EQ(menus, 1);
  const WidgetItem& menu = owner.find("MENU");
  EXPECT_FLOAT_EQ(menu.rect.max.x, 1280 - 12);
  EXPECT_FLOAT_EQ(menu.rect.min.y, 12);
  EXPECT_FLOAT_EQ(menu.rect.width(), 72);
  EXPECT_FLOAT_EQ(menu.rect.height(), 36);
  EXPECT_EQ(overlay_rect, menu.rect);
}

// An overlay that is part of the board (a card's buttons) takes its clicks but is not raised by
// them: a window over the board keeps taking the clicks where it covers the overlay.
TEST(Driver, ABoardOverlayStaysBeneathTheWindowsOverTheBoard) {
  Headless h({1280, 720});
  int plays = 0;
  int saves = 0;
  Driver owner(h, [&](Context& ctx) {
    {
      Area board(ctx, "##board", rect_xywh(0, 0, 1280, 720));
      {
        Overlay overlay(ctx, "##card_buttons", OverlayPlace::on_board(rect_xywh(100, 100, 200, 60)));
        if (button("Play", {.min_size = {200, 60}})) ++plays;
      }
      // The inner block has closed the overlay by now, so the current window is the board's, and
      // that is the one sent to the back. After the enclosing block it would be a different
      // window.
      ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
    }
    Controls controls;
    Window window("Settings", {.place = rect_xywh(240, 60, 300, 200)});
    if (window && button("Save", {.min_size = {40, 60}})) ++saves;
  });
  const Rect play = owner.find("Play").rect;
  const Vec2 save = owner.find("Save").visible.center();
  // The zero-size rectangle tests a single point. Play spans x 100 to 300 and the window starts at
  // x 240, so they share a strip 60 wide. If Save's centre were outside it, the last click could
  // not show which of the two wins. Play's own centre, x 200, stays uncovered.
  ASSERT_TRUE(play.contains(Rect{save, save})) << "the window must cover part of the overlay";
  owner.click("Play");
  EXPECT_EQ(plays, 1);
  owner.click("Save");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(plays, 1);
}

}  // namespace
}  // namespace kavlon::gui
