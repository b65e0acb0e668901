/*
 * Plays an owner's clicks and typing on the Shiurim page and checks the class list in the state's
 * working config against what the cards show. Each test fills an applied config, opens the page on
 * it, and hands the state to a harness that draws it and records the controls. The harness works
 * on the test's own state, so an edit made through a card can be read back from the list at once.
 * Cards are found by their position in the list, not by the class they hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::remove_row;
using test::OwnerHarness;
using test::open_owner_center;

ConfigUi shiurim_page(const config::AppConfig& applied) {
  ConfigUi s = open_owner_center(applied, "/x/config.toml");
  s.page = static_cast<int>(OwnerPageId::shiurim);
  return s;
}

// The classes' titles in list order.
std::vector<std::string> titles(const ConfigUi& s) {
  std::vector<std::string> out;
  for (const config::ClassItem& c : s.working_config.classes.items) out.push_back(c.label_he);
  return out;
}

// The index names a place, not a class: after a move or a removal the same number finds whichever
// class now stands there.
const gui::WidgetItem& in_card(gui::Driver& owner, std::string_view name, int card) {
  return owner.find(name, {"owner_shiur", std::to_string(card)});
}

TEST(ShiurimPage, EachClickMakesOneChangeAndTheEndsCannotMoveOut) {
  config::AppConfig applied = applied_config();
  applied.classes.items = {{"06:15", "A"}, {"07:05", "B"}, {"19:00", "C"}};
  ConfigUi s = shiurim_page(applied);
  OwnerHarness h(s);
  EXPECT_FALSE(in_card(h.owner(), "Move up", 0).enabled);
  EXPECT_TRUE(in_card(h.owner(), "Move down", 0).enabled);
  EXPECT_TRUE(in_card(h.owner(), "Move up", 2).enabled);
  EXPECT_FALSE(in_card(h.owner(), "Move down", 2).enabled);

  // Each step starts from the list the step before it left, so the rows cannot be reordered or
  // dropped on their own.
  struct Step {
    const char* button;
    int card;
    std::vector<std::string> after;
  };
  // From A, B, C the first step swaps C with B and gives A, C, B; the second swaps C with A and
  // gives C, A, B. The two disabled clicks that follow must leave that order alone.
  const Step steps[] = {
      {"Move up", 2, {"A", "C", "B"}},
      {"Move up", 1, {"C", "A", "B"}},  // the last, moved up twice, is first
      {"Move up", 0, {"C", "A", "B"}},  // disabled at the top
      {"Move down", 2, {"C", "A", "B"}},  // and at the bottom
      {"Move down", 0, {"A", "C", "B"}},
      {"Remove", 1, {"A", "B"}},
      {"Remove", 1, {"A"}},
  };
  for (const Step& step : steps) {
    const std::string card = std::to_string(step.card);
    if (std::string_view(step.button) == "Remove") {
      remove_row(h.owner(), step.button, {"owner_shiur", card});
    } else {
      h.owner().click(step.button, {"owner_shiur", card});
    }
    EXPECT_EQ(titles(s), step.after) << step.button << " " << step.card;
  }
  // Cards are titled by position; the fields follow their class.
  h.owner().click("Move up", {"owner_shiur", "0"});
  // A is the only class left, so Move up on card 0 is disabled and the click must change nothing.
  EXPECT_EQ(titles(s), std::vector<std::string>{"A"});
  EXPECT_TRUE(h.shows("SHIUR 1"));
  EXPECT_FALSE(h.shows("SHIUR 2"));
  EXPECT_EQ(in_card(h.owner(), "label_he", 0).value, "A");
  EXPECT_EQ(in_card(h.owner(), "hour", 0).value, "6");
  // One class: neither move is possible, and Remove empties the list.
  EXPECT_FALSE(in_card(h.owner(), "Move up", 0).enabled);
  EXPECT_FALSE(in_card(h.owner(), "Move down", 0).enabled);
  remove_row(h.owner(), "Remove", {"owner_shiur", "0"});
  EXPECT_TRUE(s.working_config.classes.items.empty());
  EXPECT_FALSE(h.shows("SHIUR 1"));
  EXPECT_TRUE(h.shows("SHIURIM"));
  // An empty list still offers the add button, or the owner could not start again.
  EXPECT_TRUE(h.owner().find_if_any("+ Add shiur"));
}

TEST(ShiurimPage, AMovedClassKeepsItsTimeAndTitleUnderItsNewNumber) {
  config::AppConfig applied = applied_config();
  applied.classes.items = {{"06:15", "חסידות"}, {"20:00", "גמרא"}};
  ConfigUi s = shiurim_page(applied);
  OwnerHarness h(s);
  h.owner().click("Move down", {"owner_shiur", "0"});
  const std::vector<config::ClassItem> moved = {{"20:00", "גמרא"}, {"06:15", "חסידות"}};
  // Whole items are compared, so a move that carried the title but left the time behind would fail
  // here.
  EXPECT_EQ(s.working_config.classes.items, moved);
  // The stored 20:00 is shown as 8 PM, now in the first card.
  EXPECT_EQ(in_card(h.owner(), "hour", 0).value, "8");
  EXPECT_EQ(in_card(h.owner(), "ampm", 0).value, "PM");
  EXPECT_EQ(in_card(h.owner(), "label_he", 0).value, "גמרא");
  EXPECT_EQ(in_card(h.owner(), "hour", 1).value, "6");
  EXPECT_EQ(in_card(h.owner(), "label_he", 1).value, "חסידות");
}

TEST(ShiurimPage, AddedClassIsAtSevenPmAndAClockTextIsCorrectedInItsRawField) {
  config::AppConfig applied = applied_config();  // the four default classes
  applied.classes.items.push_back({"7:30 PM", "שיעור"});
  ConfigUi s = shiurim_page(applied);
  OwnerHarness h(s);
  // The fifth class's time is not HH:MM: a raw field and its red line.
  EXPECT_EQ(in_card(h.owner(), "time", 4).value, "7:30 PM");
  EXPECT_TRUE(h.shows("Use HH:MM until corrected"));

  remove_row(h.owner(), "Remove", {"owner_shiur", "4"});
  h.owner().click("+ Add shiur");
  auto& items = s.working_config.classes.items;
  // An assertion that stops the test, because the lines below read items[4].
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[4], (config::ClassItem{"19:00", "שיעור"}));
  EXPECT_TRUE(h.shows("SHIUR 5"));
  EXPECT_EQ(in_card(h.owner(), "hour", 4).value, "7");
  EXPECT_EQ(in_card(h.owner(), "minute", 4).value, "00");
  EXPECT_EQ(in_card(h.owner(), "ampm", 4).value, "PM");
  EXPECT_FALSE(h.shows("Use HH:MM until corrected"));

  // The title is edited in place; an empty title is kept.
  h.owner().click("##label_he", {"owner_shiur", "4"});
  // Everything in the field is selected first, so that Delete empties the title and does not
  // remove a single letter.
  h.owner().press(gui::Key::a, {.ctrl = true});
  h.owner().press(gui::Key::del);
  EXPECT_EQ(items[4].label_he, "");
  h.owner().type("דף יומי");
  EXPECT_EQ(items[4].label_he, "דף יומי");
  // Only the hour is chosen and the PM half stays: 7 PM becomes 8 PM, stored as 20:00.
  h.owner().choose("hour", "8", {"owner_shiur", "4"});
  EXPECT_EQ(items[4].time, "20:00");
}

}  // namespace
}  // namespace kavlon::owner
