/*
 * Scope objects must undo what they opened however their block is left: by an early return, at the
 * end, or by an exception. The nest functions open many scopes and call leave at the innermost
 * point, while the main test compares Stacks taken before and after within one frame. The
 * remaining tests let an exception escape a whole frame and check that font sizes return to the
 * outer value.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

#include "gui/driver.h"
#include "gui/headless.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

// Every stack the toolkit checks when a window or the frame ends.
struct Stacks {
  ImGuiStackSizes sizes;
  int windows = 0;
  int tab_bars = 0;
  int tables = 0;
  int item_widths = 0;
  int wraps = 0;
  int id_depth = 0;
  float font_size = 0;
  float frame_padding_y = 0;

  static Stacks now() {
    // Needs a current context and window, so it is called only inside a frame. Item widths, wraps
    // and ids are kept per window, so two snapshots are comparable only when the same window is
    // current.
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    Stacks s;
    s.sizes.SetToCurrentState();
    s.windows = g.CurrentWindowStack.Size;
    s.tab_bars = g.CurrentTabBarStack.Size;
    s.tables = g.TablesTempDataStacked;
    s.item_widths = g.CurrentWindow->DC.ItemWidthStack.Size;
    s.wraps = g.CurrentWindow->DC.TextWrapPosStack.Size;
    s.id_depth = g.CurrentWindow->IDStack.Size;
    s.font_size = g.FontSize;
    s.frame_padding_y = g.Style.FramePadding.y;
    return s;
  }
};

void expect_same(const Stacks& a, const Stacks& b, const std::string& what) {
  EXPECT_EQ(a.sizes.SizeOfIDStack, b.sizes.SizeOfIDStack) << what;
  EXPECT_EQ(a.sizes.SizeOfColorStack, b.sizes.SizeOfColorStack) << what;
  EXPECT_EQ(a.sizes.SizeOfStyleVarStack, b.sizes.SizeOfStyleVarStack) << what;
  EXPECT_EQ(a.sizes.SizeOfFontStack, b.sizes.SizeOfFontStack) << what;
  EXPECT_EQ(a.sizes.SizeOfGroupStack, b.sizes.SizeOfGroupStack) << what;
  EXPECT_EQ(a.sizes.SizeOfItemFlagsStack, b.sizes.SizeOfItemFlagsStack) << what;
  EXPECT_EQ(a.sizes.SizeOfBeginPopupStack, b.sizes.SizeOfBeginPopupStack) << what;
  EXPECT_EQ(a.sizes.SizeOfDisabledStack, b.sizes.SizeOfDisabledStack) << what;
  EXPECT_EQ(a.windows, b.windows) << what;
  EXPECT_EQ(a.tab_bars, b.tab_bars) << what;
  EXPECT_EQ(a.tables, b.tables) << what;
  EXPECT_EQ(a.item_widths, b.item_widths) << what;
  EXPECT_EQ(a.wraps, b.wraps) << what;
  EXPECT_EQ(a.id_depth, b.id_depth) << what;
  // These two are live values, not depths: they catch a stack that is balanced again while the
  // setting itself was not restored.
  EXPECT_FLOAT_EQ(a.font_size, b.font_size) << what;
  EXPECT_FLOAT_EQ(a.frame_padding_y, b.frame_padding_y) << what;
}

enum class Leave { by_return, by_throw };
// A type of its own, so the catch in the test takes only this exception and any other still fails
// the test.
struct Unwound {};

void leave(Leave how) {
  if (how == Leave::by_throw) throw Unwound{};
}

// Opens every kind of pair around the innermost point, where it leaves.
bool nest_in_window(Leave how) {
  // Destructors run in reverse order of declaration, so the order here is the nesting order.
  // Width, wrap, indent and group are opened before Window and belong to the window outside it, so
  // Window has to end before they are undone.
  IdScope id("outer");
  Style style;
  style.color(ImGuiCol_Text, rgb(0x1F150F)).var(ImGuiStyleVar_FrameRounding, 0.0f);
  Controls controls({.text_size = 20});
  FontScope font(kProportional, 26);
  Disabled disabled(false);
  ItemWidth width(200);
  TextWrap wrap(300);
  Indent indent(10);
  Group group;
  Window window("Nest", {.place = rect_xywh(0, 0, 600, 500)});
  // Each early return still runs the destructors of what was built so far. The false result tells
  // the test that the innermost point was missed.
  if (!window) return false;
  ScrollArea area("area", {.max_height = 300});
  if (!area) return false;
  Panel panel({.fill = rgb(0x1F150F), .margins = Margins::all(8)});
  Table table("table", 2, {.striped = true});
  if (!table) return false;
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  TabBar tabs("tabs");
  if (!tabs) return false;
  TabItem tab("One");
  if (!tab) return false;
  IdScope row(3);
  leave(how);
  return true;
}

bool nest_in_modal(Leave how) {
  Window window("Host", {.place = rect_xywh(0, 0, 600, 500)});
  // Requested on every draw, from the same window as the Modal below, so that both resolve to the
  // same popup id.
  open_popup("Question");
  Modal modal("Question");
  if (!modal) return false;
  Popup popup("inner");  // closed: its End must not run
  Tooltip tip;
  FontScope font(kProportional, 12);
  leave(how);
  return true;
}

// Shared with the test, which sets it once the list has been clicked open. Until then
// nest_in_combo returns before reaching leave.
bool combo_opened = false;

bool nest_in_combo(Leave how) {
  Window window("Host", {.place = rect_xywh(0, 0, 600, 500)});
  Controls controls;
  Combo combo("Pick", "first");
  if (!combo) return false;
  IdScope row(0);
  choice("first", true);
  if (!combo_opened) return true;
  Style style;
  style.var(ImGuiStyleVar_ItemSpacing, Vec2{2, 2});
  leave(how);
  return true;
}

TEST(Guards, LeavingEarlyOrByAnExceptionClosesEveryPair) {
  const std::pair<std::string, std::function<bool(Leave)>> nests[] = {
      {"window", nest_in_window}, {"modal", nest_in_modal}, {"combo", nest_in_combo}};
  for (const auto& [name, nest] : nests) {
    for (Leave how : {Leave::by_return, Leave::by_throw}) {
      const std::string what = name + (how == Leave::by_throw ? " by exception" : " by return");
      Headless h;
      // The flag outlives each pass of the loop, while the Headless is new, so it is reset to
      // match a closed list.
      combo_opened = false;
      Driver setup(h, [&](Context&) { nest(Leave::by_return); });
      if (name == "combo") {
        setup.click("Pick");  // the list opens only on a click
        combo_opened = true;
      }
      bool reached = false;
      h.frame([&](Context&) {
        // Both snapshots are taken inside this frame, and the exception is caught here too, so the
        // comparison runs before the frame ends.
        const Stacks before = Stacks::now();
        try {
          reached = nest(how);
        } catch (const Unwound&) {
          // The nests throw only from leave, so catching Unwound proves the innermost point was
          // reached.
          reached = true;
        }
        expect_same(before, Stacks::now(), what);
      });
      EXPECT_TRUE(reached) << what << ": the innermost point was not drawn";
      // The next frame starts clean (the toolkit would abort on a pair left open).
      h.frame([&](Context&) { nest(Leave::by_return); });
    }
  }
}

TEST(Guards, AnExceptionOutOfAFrameEndsTheFrame) {
  Headless h;
  EXPECT_THROW(h.frame([](Context&) {
    Window window("Thrown", {.place = rect_xywh(0, 0, 300, 200)});
    throw Unwound{};
  }),
               Unwound);
  // Nothing inside the body caught the exception, so the frame had to be ended while it passed
  // through. The following frame shows that the context still works.
  EXPECT_FALSE(h.context().in_frame());
  h.frame([](Context&) { Window window("After", {.place = rect_xywh(0, 0, 300, 200)}); });
}

TEST(Guards, FontScopesSizeTextAndRestoreTheOuterSize) {
  Headless h;
  h.frame([](Context&) {});
  h.frame([](Context& ctx) {
    const float toolkit = ImGui::GetFontSize();
    {
      FontScope outer(kProportional, 30);
      EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 30);
      {
        // The same bake at another size.
        FontScope inner(kProportional, 28);
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 28);
        EXPECT_NEAR(ImGui::CalcTextSize("abc").x, ctx.fonts().measure(kProportional, 28, "abc").x, 1.0);  // the toolkit rounds up
      }
      EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 30);
      // Beginning a window makes the toolkit work out its font size again, so the scope's 30 has
      // to hold inside the window too.
      Window window("Sized", {.place = rect_xywh(0, 0, 300, 200)});
      EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 30);
    }
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), toolkit);
  });
}

}  // namespace
}  // namespace kavlon::gui
