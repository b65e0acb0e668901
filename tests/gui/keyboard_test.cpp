// A keyboard alone: Tab reaches every control in the order it is drawn, Enter and Space press
// it, the arrows move in lists, Escape closes an open list before anything else, and quick taps
// are never lost.

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gui/driver.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

struct Form {
  int saved = 0;
  int cancelled = 0;
  bool weather = false;
  std::string name;
  int minutes = 10;
  int language = 0;
  bool escape_taken = false;  // in some frame, the toolkit used an Escape itself

  void draw() {
    escape_taken = escape_taken || Context::current()->escape_taken();
    Controls controls;
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 640)});
    if (!window) return;
    text_field("Name", name, {.width = 300});
    check_box("Show weather", weather);
    number_field("Minutes", minutes, Range<int>{0, 59}, 1, {.width = 80});
    const std::array<std::string_view, 2> languages = {"Hebrew", "English"};
    combo("Language", language, languages, 200);
    {
      Disabled off;
      button("Not now");  // disabled controls are passed over
    }
    if (button("Save")) ++saved;
    if (button("Cancel")) ++cancelled;
  }
};

std::vector<std::string> tab_through(Driver& owner, int presses, Modifiers modifiers = {}) {
  std::vector<std::string> seen;
  for (int i = 0; i < presses; ++i) {
    owner.press(Key::tab, modifiers);
    const WidgetItem* f = owner.focused();
    std::string name = f == nullptr ? "none" : f->label.empty() ? f->id : f->label;
    if (f != nullptr && (name == "-" || name == "+")) name = f->scope.back() + "." + name;
    seen.push_back(name);
  }
  return seen;
}

TEST(Keyboard, TabReachesEveryControlInOrderAndWraps) {
  Headless h;
  Form form;
  Driver owner(h, [&](Context&) { form.draw(); });
  EXPECT_EQ(owner.focused(), nullptr);
  EXPECT_EQ(tab_through(owner, 9), (std::vector<std::string>{"Name", "Show weather", "Minutes.-", "Minutes", "Minutes.+",
                                                              "Language", "Save", "Cancel", "Name"}));
  EXPECT_EQ(tab_through(owner, 2, {.shift = true}), (std::vector<std::string>{"Cancel", "Save"}));
}

TEST(Keyboard, EnterAndSpacePressAndFieldsTakeTypingWhenReached) {
  Headless h;
  Form form;
  Driver owner(h, [&](Context&) { form.draw(); });
  owner.press(Key::tab);  // Name: typing starts at once
  owner.type("Beis Menachem");
  owner.press(Key::tab);  // Show weather
  owner.press(Key::space);
  owner.press(Key::tab);  // the minutes' "-"
  owner.press(Key::enter);
  owner.press(Key::tab);  // Minutes: the number is selected, digits replace it
  owner.type("45");
  for (int i = 0; i < 3; ++i) owner.press(Key::tab);  // "+", Language, Save
  owner.press(Key::enter);
  owner.press(Key::space);
  EXPECT_EQ(form.name, "Beis Menachem");
  EXPECT_TRUE(form.weather);
  EXPECT_EQ(form.minutes, 45);
  EXPECT_EQ(form.saved, 2);
  EXPECT_EQ(form.cancelled, 0);
}

TEST(Keyboard, ArrowsPickInAListAndEscapeClosesItFirst) {
  Headless h;
  Form form;
  Driver owner(h, [&](Context&) { form.draw(); });
  for (int i = 0; i < 6; ++i) owner.press(Key::tab);
  ASSERT_EQ(owner.focused()->label, "Language");
  owner.press(Key::enter);
  ASSERT_NE(owner.find_if_any("English"), nullptr);
  EXPECT_TRUE(owner.find("Hebrew").focused) << "the list starts at its current entry";
  owner.press(Key::down);
  owner.press(Key::escape);
  EXPECT_TRUE(form.escape_taken) << "the toolkit used this Escape";
  EXPECT_EQ(owner.find_if_any("English"), nullptr);
  EXPECT_EQ(form.language, 0);
  owner.press(Key::space);
  owner.press(Key::down);
  owner.press(Key::space);
  EXPECT_EQ(form.language, 1);
  // Nothing of the toolkit's open: the next Escape is left to the program's windows.
  form.escape_taken = false;
  owner.press(Key::escape);
  EXPECT_FALSE(form.escape_taken);
}

TEST(Keyboard, KeysAnOpenListOrTheFieldBeingEditedTakesAreNotLeftToTheProgram) {
  Headless h;
  Form form;
  std::vector<Key> left;  // the presses left to the program, over every frame
  Driver owner(h, [&](Context& ctx) {
    for (const KeyPress& k : ctx.keys_left()) left.push_back(k.key);
    form.draw();
  });
  // Nothing open: the board's keys are the program's.
  owner.press(Key::page_down);
  owner.press(Key::f1);
  EXPECT_EQ(left, (std::vector<Key>{Key::page_down, Key::f1}));
  // An open list takes them: Page Down moves through it.
  left.clear();
  for (int i = 0; i < 6; ++i) owner.press(Key::tab);
  ASSERT_EQ(owner.focused()->label, "Language");
  owner.press(Key::enter);
  ASSERT_TRUE(owner.find("Hebrew").focused);
  owner.press(Key::page_down);
  EXPECT_TRUE(owner.find("English").focused);
  owner.press(Key::home);
  EXPECT_TRUE(owner.find("Hebrew").focused);
  owner.press(Key::escape);
  EXPECT_EQ(owner.find_if_any("English"), nullptr);
  EXPECT_TRUE(left.empty());
  // A one-line field being edited takes Home and End (the cursor moves) and has no use for the
  // others, which go to the program and leave it typing.
  form.name = "Beis";
  owner.click("Name");
  owner.press(Key::home);
  owner.press(Key::page_up);
  owner.press(Key::f1);
  owner.type("Ohel ");
  EXPECT_EQ(form.name, "Ohel Beis");
  EXPECT_EQ(left, (std::vector<Key>{Key::page_up, Key::f1}));
}

// A row removed from the keyboard takes its Remove along: the focus goes on to what came after
// it (the next row's Remove, which moves up into its place, or the add button after the last),
// and its ring stays in sight.
TEST(Keyboard, ARowRemovedFromTheKeyboardHandsTheFocusOn) {
  Headless h;
  std::vector<std::string> rows = {"06:30", "07:00", "07:45"};
  Driver owner(h, [&](Context&) {
    Controls controls;
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 640)});
    if (!window) return;
    std::optional<std::size_t> removed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      IdScope row(static_cast<int>(i));
      text_field("##time", rows[i], {.width = 120});
      same_line();
      if (confirm_button("Remove", "Remove?")) removed = i;
    }
    if (removed) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*removed));
    if (button("Add time")) rows.emplace_back("08:00");
  });
  auto focused = [&] {
    const WidgetItem* f = owner.focused();
    return f == nullptr ? std::string("none") : f->label + (f->scope.empty() ? "" : " " + f->scope.back());
  };
  for (int i = 0; i < 6; ++i) owner.press(Key::tab);  // the last row's Remove
  ASSERT_EQ(focused(), "Remove 2");
  owner.press(Key::enter);
  EXPECT_EQ(focused(), "Remove? 2");
  owner.press(Key::enter);
  EXPECT_EQ(rows, (std::vector<std::string>{"06:30", "07:00"}));
  EXPECT_EQ(focused(), "Add time");
  for (int i = 0; i < 3; ++i) owner.press(Key::tab, {.shift = true});  // the first row's Remove
  ASSERT_EQ(focused(), "Remove 0");
  owner.press(Key::enter);
  owner.press(Key::enter);
  EXPECT_EQ(rows, (std::vector<std::string>{"07:00"}));
  EXPECT_EQ(focused(), "Remove 0") << "the next row's, now in its place";
}

// A button pressed from the keyboard that goes with what it did hands the focus on, its ring
// drawn: to what the press brought up (a menu's first entry, the button that took its place, a
// button it enabled, even in its own frame), else to what followed it. Tab then goes on from
// there.
TEST(Keyboard, AButtonThatGoesWithWhatItDidHandsTheFocusOn) {
  struct Case {
    const char* pressed;
    bool start_waits;  // a Start button waits for the zone
    const char* lands_on;
    const char* then_tab;
  };
  const Case cases[] = {
      {"MENU", false, "SETTINGS", "DAY >"},
      {"NEXT", false, "FINISH", "SET UP LATER"},
      {"Use Asia/Jerusalem", false, "Show weather", "NEXT"},
      {"Use Asia/Jerusalem", true, "Start", "NEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    Headless h;
    bool menu_open = false;
    bool last_step = false;
    bool zone_fits = false;
    bool weather = false;
    Driver owner(h, [&](Context&) {
      Controls controls;
      Window window("Settings", {.place = rect_xywh(0, 0, 900, 640)});
      if (!window) return;
      if (!menu_open) {
        if (button("MENU")) menu_open = true;
      } else {
        button("SETTINGS");
        same_line();
        button("DAY >");
      }
      if (!zone_fits && button("Use Asia/Jerusalem")) zone_fits = true;
      check_box("Show weather", weather);
      if (c.start_waits) button("Start", {.enabled = zone_fits});
      if (!last_step) {
        if (button("NEXT")) last_step = true;
      } else {
        button("FINISH");
      }
      button("SET UP LATER");
      button("Save");
    });
    for (int i = 0; i < 12 && (owner.focused() == nullptr || owner.focused()->label != c.pressed); ++i) {
      owner.press(Key::tab);
    }
    ASSERT_EQ(owner.focused()->label, c.pressed);
    owner.press(Key::enter);
    ASSERT_NE(owner.focused(), nullptr) << "the ring went with " << c.pressed;
    EXPECT_EQ(owner.focused()->label, c.lands_on);
    owner.press(Key::tab);
    ASSERT_NE(owner.focused(), nullptr);
    EXPECT_EQ(owner.focused()->label, c.then_tab);
  }
}

TEST(Keyboard, TenBackSpaceTapsEachWithinOneFrameDeleteTenCharacters) {
  Headless h;
  std::string text = "Kiddush after davening";
  const auto body = [&](Context&) {
    Controls controls;
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 640)});
    if (window) text_field("##notice", text, {.width = 500});
  };
  Driver owner(h, body);
  owner.click("notice");
  owner.press(Key::end);
  for (int i = 0; i < 10; ++i) {
    FrameInput in;
    in.mouse = owner.pointer();
    in.taps = {Key::backspace};
    h.frame(body, in);
  }
  owner.step(30);
  EXPECT_EQ(text, "Kiddush afte");
}

TEST(Keyboard, TheBoardsKeysNeitherScrollNorMoveTheFocusOutsideAField) {
  Headless h;
  bool scrolled_page = false;
  std::string name = "Beis";
  const auto body = [&](Context&) {
    Controls controls;
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 400)});
    if (!window) return;
    text_field("Name", name, {.width = 300});
    ScrollArea area("page", {.max_height = 200});
    if (!area) return;
    for (int i = 0; i < 30; ++i) {
      IdScope row(i);
      button("Row");
    }
    scrolled_page = ImGui::GetScrollY() > 0;
  };
  Driver owner(h, body);
  owner.press(Key::tab);
  owner.press(Key::tab);  // the first row
  for (Key k : {Key::page_down, Key::end, Key::page_down}) owner.press(k);
  EXPECT_FALSE(scrolled_page);
  EXPECT_EQ(owner.focused()->label, "Row");
  EXPECT_EQ(owner.focused()->scope.back(), "0");
  // Inside a field being edited they move the cursor.
  owner.click("Name");
  owner.press(Key::home);
  owner.type("Ohel ");
  EXPECT_EQ(name, "Ohel Beis");
}

}  // namespace
}  // namespace kavlon::gui
