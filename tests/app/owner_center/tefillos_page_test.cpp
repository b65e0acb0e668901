/*
 * Plays an owner's clicks, typing, key presses and taps on the Tefillos page and compares the
 * stored service times and rules with what the page draws. Each test builds a config, opens the
 * page on it and gives the state to a harness, which edits that same state. Times are kept as
 * text: one that reads as a 24-hour time is shown in a picker of hour, minute and AM/PM, while
 * other text gets a raw field until it is corrected. The tests cover that editor, the lists of
 * times in each section, and the automatic rules.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using config::ScheduleDay;
using test::applied_config;
using test::remove_row;
using test::type_into;
using test::OwnerHarness;
using test::open_owner_center;

ConfigUi tefillos_page(const config::AppConfig& applied) {
  ConfigUi s = open_owner_center(applied, "/x/config.toml");
  s.page = static_cast<int>(OwnerPageId::tefillos);
  return s;
}

// The picker's three values as shown, or the raw field's text with its red line.
struct Shown {
  // Either the first three are filled and raw is empty, or raw alone is filled. Comparing all four
  // also catches a row that shows the wrong one of the two editors.
  std::string hour, minute, half, raw;
  bool operator==(const Shown&) const = default;
};
// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the same namespace as Shown.
std::ostream& operator<<(std::ostream& o, const Shown& s) {
  return o << "[" << s.hour << " : " << s.minute << " " << s.half << " | raw " << s.raw << "]";
}

// Reads one row as drawn. The raw field is looked for first, and its presence decides the result,
// since a row showing it has no picker values to read.
Shown shown_clock(gui::Driver& owner, std::string_view section, int row) {
  const std::string index = std::to_string(row);
  Shown out;
  if (const auto* raw = owner.find_if_any("time", {section, index, "clock"})) {
    out.raw = raw->value;
    return out;
  }
  out.hour = owner.find("hour", {section, index, "clock"}).value;
  out.minute = owner.find("minute", {section, index, "clock"}).value;
  out.half = owner.find("ampm", {section, index, "clock"}).value;
  return out;
}

TEST(ClockEditor, StoredTimesShowOnATwelveHourClockAndOnlyAChangeRewritesThem) {
  // One row of the Shacharis list: the text it starts with, how it must be shown, and one choice
  // with the text that choice must leave.
  struct Case {
    const char* stored;
    Shown shown;
    const char* combo;        // a choice made afterwards ("" for none)
    const char* entry;
    const char* after;        // the stored text after it
  };
  // A choice rewrites the whole text as a padded 24-hour time and keeps the parts not chosen. "
  // 7:05 " with hour 8 becomes 08:05, without its spaces; 12:30 PM turned to AM becomes 00:30;
  // 23:59 is 11:59 PM, so hour 12 gives 12:59. The last three have no picker, hence no choice.
  const Case cases[] = {
      {" 7:05 ", {"7", "05", "AM", ""}, "hour", "8", "08:05"},
      {"12:30", {"12", "30", "PM", ""}, "ampm", "AM", "00:30"},
      {"00:15", {"12", "15", "AM", ""}, "ampm", "PM", "12:15"},
      {"23:59", {"11", "59", "PM", ""}, "hour", "12", "12:59"},
      {"24:00", {"", "", "", "24:00"}, "", "", "24:00"},
      {"7:30 PM", {"", "", "", "7:30 PM"}, "", "", "7:30 PM"},
      {"07:00:00", {"", "", "", "07:00:00"}, "", "", "07:00:00"},
  };
  config::AppConfig applied = applied_config();
  applied.services.shacharis.clear();
  // The default times were cleared first, so row i on the page is case i.
  for (const Case& c : cases) applied.services.shacharis.emplace_back(c.stored);
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  // All rows are checked before the first choice is made; joined with the loop below, a later row
  // would no longer show that drawing alone changes nothing.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(shown_clock(h.owner(), "owner_shacharis", static_cast<int>(i)), c.shown) << c.stored;
    EXPECT_EQ(s.working_config.services.shacharis[i], c.stored) << "drawing alone keeps the text";
  }
  // The red line stands beside each raw field.
  EXPECT_EQ(h.record().find_text("Use HH:MM until corrected").size(), 3u);
  // Rows without a choice are compared too, which shows that editing their neighbours left them as
  // they were.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (*c.combo != '\0') h.owner().choose(c.combo, c.entry, {"owner_shacharis", std::to_string(i), "clock"});
    EXPECT_EQ(s.working_config.services.shacharis[i], c.after) << c.stored;
  }
}

TEST(ClockEditor, MinuteStaysWithinTheHourAndARawTextReturnsToThePicker) {
  config::AppConfig applied = applied_config();
  applied.services.mincha = {" 7:05 ", "7:30 PM"};
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  auto& mincha = s.working_config.services.mincha;
  // 75 is pulled down to 59 and does not carry into the hour, so 7:05 becomes 07:59 and not 08:15.
  // The edit also drops the spaces of the stored text.
  type_into(h.owner(), "minute", "75", {"owner_mincha", "0", "clock"});
  EXPECT_EQ(mincha[0], "07:59");
  // At 59 the plus button is disabled, so a step cannot carry into the next hour either.
  EXPECT_FALSE(h.owner().find("step_up", {"owner_mincha", "0", "clock", "minute"}).enabled);
  type_into(h.owner(), "minute", "0", {"owner_mincha", "0", "clock"});
  EXPECT_EQ(mincha[0], "07:00");
  h.owner().click("step_up", {"owner_mincha", "0", "clock", "minute"});
  EXPECT_EQ(mincha[0], "07:01");

  // Typed text is stored as typed; once it reads as a time, the picker shows it unchanged.
  h.owner().click("##time", {"owner_mincha", "1", "clock"});
  h.owner().press(gui::Key::a, {.ctrl = true});
  // "19" is not yet a time, so the row must stay a raw field; switching or correcting it here
  // would interrupt the typing.
  h.owner().type("19");
  EXPECT_EQ(mincha[1], "19");
  EXPECT_EQ(shown_clock(h.owner(), "owner_mincha", 1), (Shown{"", "", "", "19"}));
  // There is no new click: the field has to keep the focus and its text from the last keys for
  // ":45" to complete 19:45.
  h.owner().type(":45");
  EXPECT_EQ(mincha[1], "19:45");
  EXPECT_EQ(shown_clock(h.owner(), "owner_mincha", 1), (Shown{"7", "45", "PM", ""}));
  // Checked again after the picker has been read, because the change of editor must not rewrite
  // the text.
  EXPECT_EQ(mincha[1], "19:45");
}

// What the minute box says of a number it changed wraps under the box: AM/PM and Remove beside
// it stay where the owner saw them, at 1280 x 720 as on a wide screen.
TEST(ClockEditor, AMinutesNoteLeavesAmPmAndRemoveWhereTheyWere) {
  for (const gui::Vec2 screen : {gui::Vec2{1280, 720}, gui::Vec2{1920, 1080}}) {
    SCOPED_TRACE(screen.x);
    config::AppConfig applied = applied_config();
    applied.services.mincha = {"13:45"};
    ConfigUi s = tefillos_page(applied);
    OwnerHarness h(s, screen);
    // A named initializer_list keeps its array alive as long as itself, so the same path can serve
    // all the lookups below.
    const std::initializer_list<std::string_view> row = {"owner_mincha", "0"};
    // Both rectangles are copied before the typing, to be compared with the places found
    // afterwards.
    const gui::Rect ampm = h.owner().find("ampm", row).rect;
    const gui::Rect remove = h.owner().find("Remove", row).rect;
    type_into(h.owner(), "minute", "99", {"owner_mincha", "0", "clock"});
    EXPECT_EQ(s.working_config.services.mincha[0], "13:59");
    // Stops the test if the note is not on screen: without it, unmoved controls would prove
    // nothing.
    ASSERT_TRUE(h.shows_wrapped("59 is the most: 99 was changed to 59."));
    EXPECT_EQ(h.owner().find("ampm", row).rect, ampm);
    EXPECT_EQ(h.owner().find("Remove", row).rect, remove);
  }
}

// A finger alone on the page at 1280 x 720: a swipe that starts on a minute box scrolls the
// page and changes no time, the window stays put; one tap then the screen keyboard's digits
// set the minute, and a tap on + adds one.
TEST(TefillosPage, AFingerScrollsFromAMinuteBoxAndSetsItWithTapsAlone) {
  config::AppConfig applied = applied_config();
  applied.services.shacharis = {"06:15"};
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  const auto& shacharis = s.working_config.services.shacharis;
  // The window's place is copied before the swipe, since a drag that moved the whole window would
  // also move the minute box and could pass for scrolling.
  const ImVec2 window_at = ImGui::FindWindowByName("Owner Center")->Pos;
  const float minute_y = h.owner().find("minute", {"owner_shacharis", "0", "clock"}).rect.min.y;
  h.owner().swipe("minute", {0, -100}, {"owner_shacharis", "0", "clock"});
  EXPECT_EQ(shacharis, (std::vector<std::string>{"06:15"}));
  EXPECT_NEAR(h.owner().find("minute", {"owner_shacharis", "0", "clock"}).rect.min.y, minute_y - 100, 1.5f) << "the page followed the finger";
  EXPECT_EQ(ImGui::FindWindowByName("Owner Center")->Pos.x, window_at.x);
  EXPECT_EQ(ImGui::FindWindowByName("Owner Center")->Pos.y, window_at.y);
  // The swipe must not count as a tap on the box, which would bring up the keyboard.
  EXPECT_FALSE(h.context().screen_keyboard().visible());

  h.owner().tap("minute", {"owner_shacharis", "0", "clock"});
  // The taps below need the keyboard's keys, so the test stops here if it did not appear.
  ASSERT_TRUE(h.context().screen_keyboard().visible());
  // The digits replace the old minute and are not added to it: 15, then 3 and 0, gives 30 once
  // Enter is tapped.
  h.owner().tap("osk:3");
  h.owner().tap("osk:0");
  h.owner().tap("osk:enter");
  EXPECT_EQ(shacharis, (std::vector<std::string>{"06:30"}));
  h.owner().tap("step_up", {"owner_shacharis", "0", "clock", "minute"});
  EXPECT_EQ(shacharis, (std::vector<std::string>{"06:31"}));
  // Two taps down from 31 give 29, so each tap counts once.
  h.owner().tap("step_down", {"owner_shacharis", "0", "clock", "minute"});
  h.owner().tap("step_down", {"owner_shacharis", "0", "clock", "minute"});
  EXPECT_EQ(shacharis, (std::vector<std::string>{"06:29"}));
}

TEST(TefillosPage, RowsAreRemovedAfterDrawingAndAddedWithEachSectionsTime) {
  config::AppConfig applied = applied_config();
  applied.services.shacharis = {"06:30", "07:00", "07:45"};
  applied.services.mincha = {"13:45"};
  applied.services.maariv = {};
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  const auto& services = s.working_config.services;

  // The rows below move up and are renumbered, so three services become Service 1 and Service 2.
  remove_row(h.owner(), "Remove", {"owner_shacharis", "0"});
  EXPECT_EQ(services.shacharis, (std::vector<std::string>{"07:00", "07:45"}));
  EXPECT_TRUE(h.shows("Service 2"));
  EXPECT_FALSE(h.shows("Service 3"));
  h.owner().click("+ Add Shacharis time");
  EXPECT_EQ(services.shacharis, (std::vector<std::string>{"07:00", "07:45", "08:00"}));

  // The only Mincha time removed, the card keeps its note and button.
  remove_row(h.owner(), "Remove", {"owner_mincha", "0"});
  EXPECT_TRUE(services.mincha.empty());
  EXPECT_TRUE(h.shows("Afternoon services"));
  h.owner().click("+ Add Mincha time");
  EXPECT_EQ(services.mincha, (std::vector<std::string>{"17:00"}));
  // Each section adds its own time: 08:00 for Shacharis, 17:00 for Mincha and 18:00 for Maariv,
  // which also shows that a list empty from the start can be added to.
  h.owner().click("+ Add Maariv time");
  EXPECT_EQ(services.maariv, (std::vector<std::string>{"18:00"}));
  EXPECT_EQ(shown_clock(h.owner(), "owner_maariv", 0), (Shown{"6", "00", "PM", ""}));
}

// Removed from the keyboard, the only Mincha time takes its Remove along: the focus, and its
// ring, go on to the card's add button.
TEST(TefillosPage, ATimeRemovedFromTheKeyboardHandsTheFocusOnToTheAddButton) {
  config::AppConfig applied = applied_config();
  applied.services.mincha = {"13:45"};
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  // The label alone is not enough, as other sections have Remove buttons too; the scope tells
  // which card the focused one belongs to.
  auto on_mincha_remove = [&] {
    const gui::WidgetItem* f = h.owner().focused();
    return f != nullptr && f->label == "Remove" && std::ranges::count(f->scope, "owner_mincha") == 1;
  };
  // The limit of 80 presses turns a focus that never reaches the button into a failed assertion
  // instead of an endless loop.
  for (int i = 0; i < 80 && !on_mincha_remove(); ++i) h.owner().press(gui::Key::tab);
  ASSERT_TRUE(on_mincha_remove());
  // The row is removed by two presses of Enter with no Tab between them, so the focus must still
  // be on Remove for the second.
  h.owner().press(gui::Key::enter);
  h.owner().press(gui::Key::enter);
  EXPECT_TRUE(s.working_config.services.mincha.empty());
  ASSERT_NE(h.owner().focused(), nullptr);
  EXPECT_EQ(h.owner().focused()->label, "+ Add Mincha time");
}

TEST(ServiceRules, AddedRuleIsTheDefaultAndDayButtonsKeepTheOrderOfClicks) {
  config::AppConfig applied = applied_config();
  applied.services.rules.clear();
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  EXPECT_EQ(h.owner().find_if_any("Add automatic rule"), nullptr);  // closed until opened
  h.owner().click("Calculated times based on zmanim");
  h.owner().click("Add automatic rule");
  auto& rules = s.working_config.services.rules;
  ASSERT_EQ(rules.size(), 1u);
  const config::ServiceRule& r = rules[0];
  EXPECT_TRUE(r.enabled);
  EXPECT_EQ(r.service, config::ServiceKind::mincha);
  EXPECT_EQ(r.anchor, config::ScheduleAnchor::sunset);
  // A negative offset lies before the anchor: this rule means fifteen minutes before sunset,
  // rounded to the nearest five.
  EXPECT_EQ(r.offset_minutes, -15);
  EXPECT_EQ(r.rounding, config::ScheduleRounding::nearest);
  EXPECT_EQ(r.rounding_minutes, 5u);
  EXPECT_TRUE(r.days.empty());
  EXPECT_EQ(h.owner().find("service", {"service_rule", "0"}).value, "Mincha");
  EXPECT_EQ(h.owner().find("anchor", {"service_rule", "0"}).value, "Sunset");
  EXPECT_EQ(h.owner().find("offset", {"service_rule", "0"}).value, "-15 min");
  EXPECT_EQ(h.owner().find("rounding", {"service_rule", "0"}).value, "Nearest");
  EXPECT_EQ(h.owner().find("rounding_minutes", {"service_rule", "0"}).value, "5 min");
  // An empty day list shows every day button as off, and it is also what the "Every day" button
  // leaves behind.
  for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
    EXPECT_EQ(h.owner().find(day, {"service_rule", "0"}).value, "off") << day;
  }

  struct Step {
    const char* click;
    std::vector<ScheduleDay> days;
  };
  // The steps build on each other. Friday then Sunday stays in that order, not the week's; a
  // second click on Friday takes it out and leaves Sunday.
  const Step steps[] = {
      {"Fri", {ScheduleDay::friday}},
      {"Sun", {ScheduleDay::friday, ScheduleDay::sunday}},
      {"Fri", {ScheduleDay::sunday}},
      {"Mon", {ScheduleDay::sunday, ScheduleDay::monday}},
      {"Every day", {}},
  };
  for (const Step& step : steps) {
    h.owner().click(step.click, {"service_rule", "0"});
    EXPECT_EQ(rules[0].days, step.days) << step.click;
  }
  // A day stored twice is one selected day; clicking it removes both.
  rules[0].days = {ScheduleDay::saturday, ScheduleDay::tuesday, ScheduleDay::saturday};
  // The list was changed behind the page's back, so new frames are drawn before the buttons are
  // read.
  h.owner().step(2);
  EXPECT_EQ(h.owner().find("Sat", {"service_rule", "0"}).value, "on");
  h.owner().click("Sat", {"service_rule", "0"});
  EXPECT_EQ(rules[0].days, (std::vector<ScheduleDay>{ScheduleDay::tuesday}));
}

TEST(ServiceRules, ChoicesSetTheFieldsAndOutOfRangeNumbersArePulledIn) {
  config::AppConfig applied = applied_config();
  config::ServiceRule wide;
  wide.offset_minutes = 900;
  wide.rounding_minutes = 0;
  config::ServiceRule low;
  low.offset_minutes = -5000;
  low.rounding_minutes = 61;
  low.enabled = false;
  applied.services.rules = {wide, low};
  ConfigUi s = tefillos_page(applied);
  OwnerHarness h(s);
  h.owner().click("Calculated times based on zmanim");
  auto& rules = s.working_config.services.rules;
  // No field has been touched, yet once the section is open the stored numbers are within range:
  // offsets between -720 and 720 minutes, rounding between 1 and 60. So 900 becomes 720, 0 becomes
  // 1, -5000 becomes -720 and 61 becomes 60.
  EXPECT_EQ(rules[0].offset_minutes, 720);
  EXPECT_EQ(rules[0].rounding_minutes, 1u);
  EXPECT_EQ(rules[1].offset_minutes, -720);
  EXPECT_EQ(rules[1].rounding_minutes, 60u);
  EXPECT_EQ(h.owner().find("offset", {"service_rule", "0"}).value, "720 min");
  EXPECT_TRUE(h.shows("Rule 2"));

  const std::initializer_list<std::string_view> second = {"service_rule", "1"};
  h.owner().choose("service", "Maariv", second);
  h.owner().choose("anchor", "Mincha Gedolah", second);
  h.owner().choose("rounding", "Round down", second);
  // This rule started out disabled, so one click must turn it on.
  h.owner().click("enabled", second);
  EXPECT_EQ(rules[1].service, config::ServiceKind::maariv);
  EXPECT_EQ(rules[1].anchor, config::ScheduleAnchor::mincha_gedolah);
  EXPECT_EQ(rules[1].rounding, config::ScheduleRounding::down);
  EXPECT_TRUE(rules[1].enabled);

  // Removing the first rule leaves the second, renumbered.
  const config::ServiceRule kept = rules[1];
  // The second rule was copied beforehand, because the removal moves it to index 0 and rules[1] no
  // longer exists.
  remove_row(h.owner(), "Remove", {"service_rule", "0"});
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0], kept);
  EXPECT_FALSE(h.shows("Rule 2"));
  EXPECT_EQ(h.owner().find("service", {"service_rule", "0"}).value, "Maariv");
}

}  // namespace
}  // namespace kavlon::owner
