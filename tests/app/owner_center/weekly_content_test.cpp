/*
 * Checks the page that edits two multi-line texts as lists of rows, from the plain split and join
 * helpers up to the drawn controls. The page tests put a list of texts in an applied
 * configuration, open the Owner Center state on it and drive that state through a harness. Clicks
 * and typing change the state's working configuration, which the tests read back directly. The
 * state has to exist before its harness, which works on that same object.
 */
#include <gtest/gtest.h>

#include "app/owner_center/pages/weekly_rows.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using kavlon::test::TempFolder;
using test::applied_config;
using test::remove_row;
using test::open_owner_center;
using test::OwnerHarness;

// A text with n line breaks gives n + 1 rows, so "A\n\nB" with its two breaks becomes three rows,
// the middle one blank. Keeping blank rows is what lets the join give back the exact text.
TEST(WeeklyRows, EveryLineBreakStartsARowAndBlankRowsStay) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {""}},
      {"A", {"A"}},
      {"A\n", {"A", ""}},
      {"A\n\nB", {"A", "", "B"}},
      {"\n", {"", ""}},
      {"ר' משה בן שרה\nB", {"ר' משה בן שרה", "B"}},
  };
  for (const auto& [text, rows] : cases) {
    EXPECT_EQ(split_rows(text), rows) << text;
    EXPECT_EQ(join_rows(rows), text);
  }
  // The one input outside the round trip: splitting gives at least one row, even for an empty
  // text, yet joining no rows must still work.
  EXPECT_EQ(join_rows({}), "");
}

class WeeklyContentPage : public ::testing::Test {
 protected:
  ConfigUi open(std::vector<std::string> names) {
    config::AppConfig applied = applied_config();
    applied.content.mispalelim_he = std::move(names);
    ConfigUi s = open_owner_center(applied, dir / "config.toml");
    s.page = static_cast<int>(OwnerPageId::weekly_content);
    return s;
  }
  TempFolder dir;
};

TEST_F(WeeklyContentPage, RowsAreAddedTypedAndRemovedInTheStoredText) {
  ConfigUi s = open({"", "A"});
  OwnerHarness h(s);
  // A reference into the live state, so each check below sees the latest edit without fetching it
  // again.
  auto& names = s.working_config.content.mispalelim_he;
  // An empty box shows one empty row; removing it leaves the text empty and the row comes back.
  EXPECT_TRUE(h.owner().find_if_any("##row", {"weekly_names_left", "0"}));
  remove_row(h.owner(), "x", {"weekly_names_left", "0"});
  EXPECT_EQ(names[0], "");
  EXPECT_TRUE(h.owner().find_if_any("##row", {"weekly_names_left", "0"}));

  // Adding a row only appends a line break: "A" becomes "A\n", whose second, empty row has index
  // 1.
  h.owner().click("+ Add row", {"weekly_names_right"});
  EXPECT_EQ(names[1], "A\n");
  h.owner().click("##row", {"weekly_names_right", "1"});
  h.owner().type("B");
  EXPECT_EQ(names[1], "A\nB");
  h.owner().hover("x", {"weekly_names_right", "0"});
  EXPECT_TRUE(h.shows("Remove row"));
  // The row goes together with its line break: "A\nB" becomes "B", not "\nB".
  remove_row(h.owner(), "x", {"weekly_names_right", "0"});
  EXPECT_EQ(names[1], "B");
}

TEST_F(WeeklyContentPage, TheTwoBoxesAreTheFirstTwoEntriesSideBySideWhenThereIsRoom) {
  struct Case {
    std::vector<std::string> stored;
    std::vector<std::string> kept;
  };
  // A longer list is cut to two entries and a shorter one is filled up with empty texts.
  const Case cases[] = {{{"A", "B", "C"}, {"A", "B"}}, {{"A"}, {"A", ""}}, {{}, {"", ""}}};
  for (const Case& c : cases) {
    ConfigUi s = open(c.stored);
    OwnerHarness h(s);
    EXPECT_EQ(s.working_config.content.mispalelim_he, c.kept);
  }
  ConfigUi s = open({"A\n\nB", "C"});
  // The same state is drawn at two widths, so only the room available can change the layout.
  for (const auto& [screen, side_by_side] : {std::pair{gui::Vec2{1280, 720}, true}, {gui::Vec2{640, 720}, false}}) {
    OwnerHarness h(s, screen);
    // Both from one frame (find_if_any scrolls nothing).
    const gui::WidgetItem* left = h.owner().find_if_any("##row", {"weekly_names_left", "0"});
    const gui::WidgetItem* right = h.owner().find_if_any("##row", {"weekly_names_right", "0"});
    ASSERT_TRUE(left && right);
    const gui::Rect first = left->rect;
    const gui::Rect second = right->rect;
    // Side by side means equal tops and no horizontal overlap; stacked means the right box's first
    // row starts below the left's. Each screen must meet one and fail the other.
    EXPECT_EQ(second.min.y == first.min.y && second.min.x > first.max.x, side_by_side) << screen.x;
    EXPECT_EQ(second.min.y > first.max.y, !side_by_side) << screen.x;
    EXPECT_TRUE(h.owner().find_if_any("##row", {"weekly_names_left", "2"}));  // three rows, the middle one blank
  }
}

// The page shows two boxes whatever the file holds; showing them is no edit, and what the badge
// calls saved is what SAVE & APPLY writes.
TEST_F(WeeklyContentPage, ShowingThePageIsNoEditAndResetLeavesNothingToSave) {
  // None, one and three entries: each differs from the two boxes shown, so a page that adjusted
  // the list while drawing would show up as an edit.
  for (const std::vector<std::string>& stored : {std::vector<std::string>{}, {"A"}, {"A", "B", "C"}}) {
    ConfigUi s = open(stored);
    // Copied before the first step, to compare with the state after drawing.
    const config::AppConfig taken = s.working_config;
    OwnerHarness h(s);
    h.owner().step(3);
    EXPECT_TRUE(h.shows("SAVED")) << stored.size();
    EXPECT_FALSE(h.shows("UNSAVED")) << stored.size();
    EXPECT_EQ(s.working_config, taken);
    h.owner().click("RESET CHANGES");
    h.owner().step(2);
    EXPECT_FALSE(h.shows("UNSAVED")) << stored.size();
    const auto to_save = s.save_and_apply();
    ASSERT_TRUE(to_save);
    EXPECT_EQ(*to_save, s.baseline);
    EXPECT_EQ(to_save->content.mispalelim_he.size(), 2u);
  }
}

TEST_F(WeeklyContentPage, FallbackTextsAreKeptWhileTheirHeaderIsClosed) {
  ConfigUi s = open({"", ""});
  OwnerHarness h(s);
  EXPECT_FALSE(h.owner().find_if_any("##Hayom Yom (English)"));
  h.owner().click("Manual fallback content");
  h.owner().click("##Hayom Yom (English)");
  h.owner().type("Today's lesson");
  h.owner().click("Manual fallback content");
  EXPECT_FALSE(h.owner().find_if_any("##Hayom Yom (English)"));
  // The text outlives its input field because it is kept in the working configuration, not in the
  // control that closing the header removes.
  EXPECT_EQ(s.working_config.content.hayom_yom_en, "Today's lesson");
  EXPECT_TRUE(h.shows("UNSAVED"));
}

}  // namespace
}  // namespace kavlon::owner
