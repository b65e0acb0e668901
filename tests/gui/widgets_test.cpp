/*
 * Draws controls without a screen, works them with taps, typing and drags, and checks both the
 * variables they are bound to and the record of what was painted. Most tests wrap their controls
 * in a window body, hand it to a Driver and then read the record after each action; the range test
 * runs single frames directly. The variables belong to the test and the bodies capture them by
 * reference, so they are declared before the Driver. Controls are looked up by their label or the
 * id inside it, while painted text is looked up in the left-to-right order in which it appears on
 * screen.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gui/driver.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::gui {
namespace {

// Builds the body a Driver draws for each frame. `contents` is copied into it, but a lambda that
// captures by reference still works on the test's own variables. The Controls object is made
// before the window and lives until the body ends, so its metrics hold for everything drawn
// inside.
template <class F>
Driver::Body in_window(F contents, ControlMetrics metrics = {}) {
  return [contents, metrics](Context&) {
    Controls controls(metrics);
    Window window("Settings", {.place = rect_xywh(0, 0, 900, 640)});
    if (window) contents();
  };
}

// --- Hebrew in text fields ------------------------------------------------------------------

TEST(TextField, HebrewIsShownInReadingOrderUnderTheField) {
  Headless h;
  std::string name;
  Driver owner(h, in_window([&] {
    text_field("##name", name, {.width = 360});
    button("Save");
  }));
  // Everything below depends on the font having these letters, so the test stops here if they are
  // absent.
  ASSERT_TRUE(h.context().fonts().has_glyphs(kProportional, "שלום"));
  owner.click("##name");
  owner.type("שלום 770");
  EXPECT_EQ(name, "שלום 770");  // stored as typed, in logical order
  // Right to left, the number keeps its own order at the left end.
  const auto lines = owner.record().find_text("770 םולש");
  ASSERT_EQ(lines.size(), 1u);
  // The label is "##name", which shows no text; the part after the marks is enough to find the
  // field.
  const Rect field = owner.find("name").rect;
  EXPECT_GE(lines[0]->rect.min.y, field.max.y);
  EXPECT_GE(lines[0]->rect.min.x, field.min.x);
  EXPECT_LE(lines[0]->rect.max.x, field.max.x);
  // Even the left end of the line lies past the field's middle, which a short line reaches only
  // when it is set against the right edge.
  EXPECT_GT(lines[0]->rect.min.x, field.center().x) << "right-aligned, as Hebrew reads";
  // The button moved down to make room for the line.
  EXPECT_GT(owner.find("Save").rect.min.y, lines[0]->rect.max.y);

  // Selecting everything first makes the typed text replace the Hebrew; otherwise it would be
  // added to it and the line would stay.
  owner.press(Key::a, {.ctrl = true});
  owner.type("12:30");
  EXPECT_EQ(name, "12:30");
  // The field itself holds "12:30" at this point, yet the search is expected to be empty: a
  // field's own contents are not among the texts found this way, so a match would be the extra
  // line.
  EXPECT_TRUE(owner.record().find_text("12:30").empty()) << "no second line for left-to-right text";
  EXPECT_TRUE(owner.record().find_text("770 םולש").empty());
}

TEST(TextField, AreasShowEachHebrewLineInReadingOrder) {
  Headless h;
  // No click or typing is needed for the reading lines to appear. Each line is reordered by
  // itself, so the time in the second one moves to its left end with its digits still reading
  // 8:00.
  std::string notice = "יום א\nשיעור 8:00";
  Driver owner(h, in_window([&] { text_area("##notice", notice, 4, {.width = 500}); }));
  EXPECT_EQ(owner.record().find_text("א םוי").size(), 1u);
  EXPECT_EQ(owner.record().find_text("8:00 רועיש").size(), 1u);
}

TEST(TextField, HintsShowWhileEmpty) {
  Headless h;
  std::string ticker;
  std::string name;
  Driver owner(h, in_window([&] {
    text_area("##ticker", ticker, 2, {.hint = "Announcement or community message"});
    text_field("##class", name, {.hint = "לדוגמה: חסידות", .width = 300});
  }));
  EXPECT_EQ(owner.record().find_text("Announcement or community message").size(), 1u);
  owner.click("##ticker");
  owner.type("Kiddush after davening");
  EXPECT_TRUE(owner.record().find_text("Announcement or community message").empty());
  // The hint is only painted: the variable holds the typed words and nothing of the hint.
  EXPECT_EQ(ticker, "Kiddush after davening");
}

// --- Numbers ---------------------------------------------------------------------------------

TEST(Numbers, StoredValuesArePulledIntoTheirRangeBeforeDrawing) {
  struct Case {
    std::uint64_t stored;
    std::uint64_t expected;
    bool changed;
  };
  // Both limits belong to the range: 5 rises to 15 and 4000 falls to 3600, but 15 itself is left
  // alone and reports no change.
  for (const Case& c : {Case{5, 15, true}, Case{4000, 3600, true}, Case{30, 30, false}, Case{15, 15, false}}) {
    Headless h;
    std::uint64_t poll = c.stored;
    bool changed = false;
    h.frame([&](Context&) {
      Window window("Settings", {.place = rect_xywh(0, 0, 600, 400)});
      // The call returns true for a pulled value although nobody touched the control, and the
      // variable is already corrected when it returns, within the very first frame.
      changed = number_field("Check every", poll, Range<std::uint64_t>{15, 3600}, 1, {.suffix = " seconds"});
      EXPECT_EQ(poll, c.expected) << "pulled before the control is drawn";
    });
    EXPECT_EQ(changed, c.changed) << c.stored;
    // The recorded value is the text as displayed, suffix included. `at(0)` throws if the control
    // was not recorded, so a missing one fails the test.
    EXPECT_EQ(h.context().record().find_widgets("Check every").at(0)->value, std::to_string(c.expected) + " seconds");
  }

  Headless h;
  float speed = 2.5f;
  // NaN compares false with both limits, so a plain clamp would let it through. It has to end at
  // the lower limit, -90.
  double latitude = std::numeric_limits<double>::quiet_NaN();
  std::int32_t minute = -3;
  std::int64_t offset = 800;
  h.frame([&](Context&) {
    Window window("Settings", {.place = rect_xywh(0, 0, 600, 400)});
    EXPECT_TRUE(slider_number("Scroll speed", speed, {0.1f, 2.0f}, {.decimals = 1, .suffix = "x"}));
    EXPECT_TRUE(number_field("Latitude", latitude, Range<double>{-90, 90}, 0.0001, {.decimals = 4}));
    EXPECT_TRUE(number_field("Minute", minute, Range<std::int32_t>{0, 59}, 1, {.min_digits = 2}));
    EXPECT_TRUE(slider_number("Offset", offset, {-720, 720}, {.suffix = " min"}));
  });
  EXPECT_FLOAT_EQ(speed, 2.0f);
  EXPECT_DOUBLE_EQ(latitude, -90);
  EXPECT_EQ(minute, 0);
  EXPECT_EQ(offset, 720);
  const FrameRecord& record = h.context().record();
  EXPECT_EQ(record.find_widgets("Scroll speed").at(0)->value, "2.0x");
  EXPECT_EQ(record.find_widgets("Latitude").at(0)->value, "-90.0000");
  // The minute was pulled from -3 to 0, and `min_digits` of 2 pads that to "00".
  EXPECT_EQ(record.find_widgets("Minute").at(0)->value, "00");
  EXPECT_EQ(record.find_widgets("Offset").at(0)->value, "720 min");
  EXPECT_EQ(record.find_widgets("Scroll speed").at(0)->kind, WidgetItem::Kind::slider);
  EXPECT_EQ(record.find_widgets("Latitude").at(0)->kind, WidgetItem::Kind::number);
}

TEST(Numbers, OneTapTakesTypingAndTheStepsStopAtTheRange) {
  Headless h;
  std::uint64_t periods = 14;
  double elevation = 10;
  Driver owner(h, in_window([&] {
    number_field("Forecast length", periods, Range<std::uint64_t>{2, 20}, 1, {.width = 120});
    // No range is given here, so this number has no limits to be pulled into or to stop its steps;
    // its step is 1.0, which takes 10 to 9 below.
    number_field("Elevation", elevation, std::nullopt, 1.0, {.decimals = 0, .width = 120});
  }));
  // One tap, and the digits typed replace the number.
  owner.tap("Forecast length");
  owner.type("7");
  owner.press(Key::enter);
  EXPECT_EQ(periods, 7u);
  // Typing past the range ends at its edge.
  owner.tap("Forecast length");
  owner.type("99");
  owner.press(Key::enter);
  EXPECT_EQ(periods, 20u);
  // The value already stands at the upper limit, so the button is disabled and a tap on it must
  // change nothing.
  owner.tap("step_up", {"Forecast length"});
  EXPECT_EQ(periods, 20u) << "no step past the end";
  EXPECT_FALSE(owner.find("step_up", {"Forecast length"}).enabled);
  // Each tap counts as one step: 20 to 19 to 18.
  owner.tap("step_down", {"Forecast length"});
  owner.tap("step_down", {"Forecast length"});
  EXPECT_EQ(periods, 18u);
  owner.tap("step_down", {"Elevation"});
  EXPECT_DOUBLE_EQ(elevation, 9);
  // Dragging sideways over a number, as the toolkit's drag boxes took it, changes nothing.
  owner.drag("Forecast length", {300, 0});
  owner.drag("Elevation", {-300, 0});
  EXPECT_EQ(periods, 18u);
  EXPECT_DOUBLE_EQ(elevation, 9);
}

// Returns the painted texts in paint order, repeats included, so comparing two lists shows a text
// that was added, lost or moved. The digits inside a number box are not among them: the test below
// goes from 15 to 30 and expects equal lists.
std::vector<std::string> painted_texts(const FrameRecord& record) {
  std::vector<std::string> out;
  for (const PaintItem& item : record.items) {
    if (item.kind == PaintItem::Kind::text) out.push_back(item.text);
  }
  return out;
}

// A number typed out of its box's range, or with a fraction into a whole-number box, is
// changed, and the box says so under it until it shows another value; a stored value pulled
// into the range is named the same way. The note wraps within the number's own column: what
// stands beside the number on its line stays where it was.
TEST(Numbers, BoxesSayUnderThemWhatTheyChangedAndWhyWithinTheirColumn) {
  struct Case {
    const char* box;
    const char* typed;
    const char* note;  // "" for none
  };
  // The notes give the value as typed and the value it became. 7.6 lies within 5 to 240, so only
  // its fraction is at fault and it rounds to 8. "4-5" cannot be read as a number at all, so the
  // box goes back to the 40.5 it held before.
  const Case cases[] = {
      {"Minute", "99", "59 is the most: 99 was changed to 59."},
      {"Minute", "-5", "0 is the least: -5 was changed to 0."},
      {"Minute", "30", ""},
      {"Refresh", "-5", "5 is the least: -5 was changed to 5."},
      {"Refresh", "7.6", "Whole numbers only: 7.6 was changed to 8."},
      {"Latitude", "95.5", "90 is the most: 95.5 was changed to 90."},
      {"Latitude", "4-5", "Not a number: 4-5 was changed to 40.5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    Headless h;
    std::int32_t minute = 15;
    // This one is unsigned, yet a typed -5 must count as below 5. Wrapped round to a huge number
    // it would end at 240 instead, with the wrong note.
    std::uint64_t refresh = 30;
    double latitude = 40.5;
    // Starts outside its range, so its note is there before any input. It also stays in the list
    // of painted texts that is compared before and after typing.
    std::int64_t offset = 900;
    Driver owner(h, in_window([&] {
      number_field("Minute", minute, Range<std::int32_t>{0, 59}, 1, {.min_digits = 2, .width = 80});
      same_line();
      // All three buttons show "Beside"; the part after the marks keeps their identities apart and
      // lets the test find the one next to the box in question.
      button("Beside##next to Minute");
      number_field("Refresh", refresh, Range<std::uint64_t>{5, 240}, 1, {.suffix = " minutes", .width = 160});
      same_line();
      button("Beside##next to Refresh");
      number_field("Latitude", latitude, Range<double>{-90, 90}, 0.0001, {.decimals = 4, .width = 160});
      same_line();
      button("Beside##next to Latitude");
      number_field("Offset", offset, Range<std::int64_t>{-720, 720}, 1, {.suffix = " min", .width = 120});
    }));
    EXPECT_FALSE(owner.record().find_wrapped_text("720 is the most: 900 was changed to 720.").empty()) << "a stored value";
    const std::string beside = std::string("Beside##next to ") + c.box;
    const Rect beside_before = owner.find(beside).rect;
    const std::vector<std::string> texts_before = painted_texts(owner.record());
    owner.tap(c.box);
    owner.type(c.typed);
    const bool says = *c.note != '\0';
    if (says) {
      EXPECT_TRUE(owner.record().find_wrapped_text(c.note).empty()) << "not while the owner types";
    }
    // Enter ends the typing. Only then is the text judged, the value changed and the note shown.
    owner.press(Key::enter);
    if (!says) {
      EXPECT_EQ(painted_texts(owner.record()), texts_before) << "nothing more is said";
      continue;
    }
    // A wrapped note comes back as one item per painted line, so the first is checked against the
    // box's bottom edge and every line against the column's sides.
    const auto said = owner.record().find_wrapped_text(c.note);
    ASSERT_FALSE(said.empty());
    const Rect box = owner.find(c.box).rect;
    EXPECT_GE(said.front()->rect.min.y, box.max.y) << "under its box";
    // Within the column from its − button to the end of its label.
    const float left = owner.find("step_down", {c.box}).rect.min.x;
    const auto label = owner.record().find_text(c.box);
    ASSERT_EQ(label.size(), 1u);
    for (const PaintItem* line : said) {
      EXPECT_GE(line->rect.min.x, left) << line->text;
      EXPECT_LE(line->rect.max.x, label.front()->rect.max.x) << line->text;
    }
    EXPECT_EQ(owner.find(beside).rect, beside_before) << "what stands beside it stays";
    // It stays while the box shows what it was changed to, and goes when it shows another value.
    owner.step(2);
    EXPECT_EQ(owner.record().find_wrapped_text(c.note).size(), said.size());
    // The step has to go where there is room. After a "most" note the value is at its upper limit,
    // so it steps down, 59 to 58; in the other cases it steps up, such as 0 to 1 or 40.5 to
    // 40.5001. Either way the box shows another value and the note must go.
    owner.tap(std::string_view(c.note).find("most") != std::string_view::npos ? "step_down" : "step_up", {c.box});
    EXPECT_TRUE(owner.record().find_wrapped_text(c.note).empty());
  }
}

TEST(Numbers, SlidersMoveToATapAndByTheirSteps) {
  Headless h;
  float speed = 0.5f;
  Driver owner(h, in_window([&] { slider_number("Scroll speed", speed, {0.1f, 2.0f}, {.decimals = 1, .width = 300}); }));
  owner.tap("step_up", {"Scroll speed"});
  EXPECT_NEAR(speed, 0.6f, 1e-6);
  const Rect bar = owner.find("Scroll speed").rect;
  owner.drag("Scroll speed", {100, 0});
  EXPECT_NEAR(speed, 0.6f, 1e-6) << "a swipe over the slider leaves it";
  // The tap lands four points short of the bar's end, so the value may stop slightly under 2.0;
  // hence the loose bound.
  owner.click_at({bar.max.x - 4, bar.center().y});
  EXPECT_GT(speed, 1.9f) << "a tap sets it where it lands";
}

// --- Sizes and fonts ------------------------------------------------------------------------

TEST(Controls, EveryControlIsTallEnoughForAFinger) {
  Headless h;
  bool on = false;
  int pick = 0;
  std::string text;
  int number = 3;
  const std::array<std::string_view, 2> choices = {"Hebrew", "English"};
  Driver owner(h, in_window(
                      [&] {
                        button("Button");
                        check_box("Check", on);
                        combo("Combo", pick, choices, 200);
                        text_field("Field", text);
                        // The number box and the slider share one variable and the same limits;
                        // only their sizes matter in this test.
                        number_field("Number", number, Range<int>{0, 9}, 1);
                        slider_number("Slider", number, {0, 9});
                        section("Section");
                        // Smaller text keeps the height.
                        FontScope small(kProportional, 12);
                        button("Small");
                      },
                      {.text_size = 18, .min_height = 40}));
  for (const char* name : {"Button", "Check", "Combo", "Field", "Number", "Slider", "Section", "Small"}) {
    EXPECT_GE(owner.find(name).rect.height(), 40) << name;
  }
  // Short labels and the number's steps are at least as wide as tall.
  for (const auto& [name, scope] : {std::pair{"Small", ""}, std::pair{"step_down", "Number"}, std::pair{"step_up", "Slider"}}) {
    // The step buttons carry the same names in the number box and in the slider, so they need
    // their control's name as scope. An empty scope here means a plain lookup by name.
    const Rect r = std::string_view(scope).empty() ? owner.find(name).rect : owner.find(name, {scope}).rect;
    EXPECT_GE(r.width(), r.height()) << name << " " << scope;
  }
  // The combo's list rows too.
  owner.click("Combo");
  EXPECT_GE(owner.find("English").rect.height(), 40);
}

TEST(Controls, LabelsUseTheChosenFontAndReadingOrder) {
  Headless h;
  Driver owner(h, in_window([&] {
    label("Owner Center");
    // Takes effect for the labels after it, up to the end of the body; the first label keeps the
    // default size.
    FontScope big(kProportional, 30);
    label("שלום עולם");
  }));
  const auto plain = owner.record().find_text("Owner Center");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FLOAT_EQ(plain[0]->size, 18);  // the Controls' default
  const auto hebrew = owner.record().find_text("םלוע םולש");
  ASSERT_EQ(hebrew.size(), 1u);
  EXPECT_FLOAT_EQ(hebrew[0]->size, 30);
  EXPECT_EQ(hebrew[0]->family, kProportional);
}

TEST(Controls, HebrewLabelsKeepTheirLogicalNames) {
  Headless h;
  int clicks = 0;
  bool israel = false;
  Driver owner(h, in_window([&] {
    if (button("שמור")) ++clicks;
    check_box("לוח ארץ ישראל", israel);
  }));
  // A control is found by its label as written in the code, in logical order, unlike painted text,
  // which has to be searched for in its on-screen order.
  owner.click("שמור");
  owner.click("לוח ארץ ישראל");
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(israel);
}

// --- Sections, areas, panels ----------------------------------------------------------------

TEST(Layout, SectionsOpenOnAClickAndRememberItPerTitle) {
  Headless h;
  bool weather = false;
  Driver owner(h, in_window([&] {
    if (section("Weather (NWS)")) check_box("Show weather in the ticker", weather);
    if (section("Other", true)) label("Open from the start");
  }));
  // A closed section returns false, so the check box inside it is not drawn at all and cannot be
  // found. The second section passes true and starts open.
  EXPECT_EQ(owner.find_if_any("Show weather in the ticker"), nullptr);
  EXPECT_EQ(owner.record().find_text("Open from the start").size(), 1u);
  owner.click("Weather (NWS)");
  owner.click("Show weather in the ticker");
  EXPECT_TRUE(weather);
  // A section's recorded value is "on" while it is open; the click on the check box inside has not
  // closed it.
  EXPECT_EQ(owner.find("Weather (NWS)").value, "on");
}

TEST(Layout, AChangingTitleKeepsItsIdentityAfterTripleHash) {
  Headless h;
  int issues = 1;
  Driver owner(h, in_window([&] {
    // The toolkit takes the identity from the part starting at "###" and shows only what stands
    // before it. "1 issue(s)" and "2 issue(s)" are thus the same section, and its open state
    // carries over.
    if (section(std::to_string(issues) + " issue(s)###issues")) label("Inside");
  }));
  owner.click("issues");
  issues = 2;
  // The new count reaches the record only once another frame is drawn.
  owner.step();
  EXPECT_EQ(owner.find("2 issue(s)").value, "on") << "still open under its new title";
  EXPECT_EQ(owner.record().find_text("Inside").size(), 1u);
}

TEST(Layout, ScrollAreasFitShortContentsAndCapLongOnes) {
  // A negative height means that none is fixed in advance: two rows must fit closely, while fifty
  // rows must be cut off at the cap of 250.
  for (const auto& [rows, expected] : {std::pair{2, -1.0f}, std::pair{50, 250.0f}}) {
    Headless h;
    // `rows` is a structured binding, which a lambda cannot capture directly before C++20, so it
    // is copied under its own name.
    Driver owner(h, in_window([&, rows = rows] {
      ScrollArea area("list", {.max_height = 250});
      if (!area) return;
      for (int i = 0; i < rows; ++i) {
        // All rows have the same label; the scope gives each its own identity and is what finds
        // the second row as "1" below.
        IdScope row(i);
        button("Row");
      }
    }));
    const Rect area = owner.find("list").rect;
    if (expected > 0) {
      EXPECT_FLOAT_EQ(area.height(), expected);
    } else {
      const Rect last = owner.find("Row", {"1"}).rect;
      EXPECT_LT(area.height(), 250);
      EXPECT_NEAR(area.max.y, last.max.y, 1.0f) << "as tall as its two rows";
    }
  }
}

TEST(Layout, PanelsFrameTheirContentsWithinMargins) {
  Headless h;
  Driver owner(h, in_window([&] {
    {
      // Panels, like the table, end with their scope, in reverse order of creation: the table,
      // then the inner panel, then this one. The extra braces make that happen before "After" is
      // drawn.
      Panel outer({.fill = rgb(0x1F150F), .border = rgb(0x9D9C92), .margins = Margins::xy(11, 6), .min_width = 500});
      label("Board setup");
      // The width is read inside the panel, so it is what the margins leave: 500 - 11 - 11 = 478.
      button("Wide", {.min_size = {ImGui::GetContentRegionAvail().x, 0}});
      Panel inner({.fill = rgb(0xECEBE0), .margins = Margins::all(4)});
      if (Table grid("summary", 2, {.striped = true}); grid) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        label("Location");
        ImGui::TableNextColumn();
        label("Brooklyn");
      }
    }
    button("After");
  }));
  const Rect wide = owner.find("Wide").rect;
  // The panel's left edge is worked out from the button, which starts one left margin of 11 inside
  // it.
  const float panel_left = wide.min.x - 11;
  EXPECT_NEAR(wide.max.x, panel_left + 500 - 11, 1.0f) << "the available width ends at the right margin";
  // The panel's box lies behind its contents and the next control comes after it.
  const Rect brooklyn = owner.record().find_text("Brooklyn").at(0)->rect;
  const Rect after = owner.find("After").rect;
  EXPECT_GT(brooklyn.min.y, wide.max.y);
  // Two bottom margins lie between the last text and the next control: 4 from the inner panel and
  // 6 from the outer one.
  EXPECT_GE(after.min.y, brooklyn.max.y + 4 + 6);
}

}  // namespace
}  // namespace kavlon::gui
