/*
 * Checks the controls that pin the board to a made-up time or day for testing. The first tests
 * call the helpers that read, print and compute such times directly. The others open the Advanced
 * page through a fixture, press the section's buttons, and look at the harness's settings, where
 * the override, the day offset and the field's text live, and at the status line in the owner's
 * state. Tests also write into those settings themselves, then draw frames so that the page takes
 * the change in.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/owner_center/testing_controls.h"
#include "owner_test_support.h"
#include "support/temp_folder.h"

namespace kavlon::owner {
namespace {

using namespace std::chrono;
using kavlon::test::TempFolder;
using test::applied_config;
using test::open_owner_center;
using test::OwnerHarness;

TEST(TestingControls, TimesAreReadWithOrWithoutSeconds) {
  // Hours run from 0 to 23, minutes and seconds to 59. Spaces around the text and a single-digit
  // hour are accepted, but the minutes must be there, so "12" is refused.
  const std::pair<const char*, std::optional<seconds>> cases[] = {
      {"7:05", hours(7) + minutes(5)},
      {"07:05:09", hours(7) + minutes(5) + seconds(9)},
      {"  23:59:59 ", hours(23) + minutes(59) + seconds(59)},
      {"00:00", seconds(0)},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12:30:60", std::nullopt},
      {"noon", std::nullopt},
      {"12", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_test_time(text), expected) << "'" << text << "'";
  EXPECT_EQ(format_test_time(hours(7) + minutes(5)), "07:05:00");
  // Fractions are cut off, not rounded, or the last moment of the day would read 24:00:00.
  EXPECT_EQ(format_test_time(hours(23) + minutes(59) + seconds(59) + milliseconds(999)), "23:59:59");
}

TEST(TestingControls, TheJumpStopsTwoMinutesBeforeAndNeverBeforeMidnight) {
  // 9:14:30.7 less two minutes is 9:12:30.7, and the fraction is dropped.
  EXPECT_EQ(compute_before_sof_zman(hours(9) + minutes(14) + seconds(30) + milliseconds(700)),
            hours(9) + minutes(12) + seconds(30));
  EXPECT_EQ(compute_before_sof_zman(minutes(2)), seconds(0));
  // 0:01:30 less two minutes would be negative, so the result stops at midnight.
  EXPECT_EQ(compute_before_sof_zman(minutes(1) + seconds(30)), seconds(0));
}

// The state belongs to the fixture and each test makes its own harness, so the harness is gone
// before the state it draws.
class TestingSection : public ::testing::Test {
 protected:
  void SetUp() override {
    state = open_owner_center(applied_config(), dir / "config.toml");
    state.page = static_cast<int>(OwnerPageId::advanced);
  }
  // Types `text` into the test time field.
  void type_time(OwnerHarness& h, std::string_view text) {
    // The old text is selected and deleted first, so a second call replaces it instead of adding
    // to it.
    h.owner().click("##time_override");
    h.owner().press(gui::Key::a, {.ctrl = true});
    h.owner().press(gui::Key::backspace);
    h.owner().type(text);
  }
  TempFolder dir;
  ConfigUi state;
};

TEST_F(TestingSection, ApplyPinsTheTypedTimeAndRefusesWhatIsNotATime) {
  OwnerHarness h(state);
  auto& t = h.settings();
  h.owner().click("Testing (not saved)");
  type_time(h, "7:05");
  h.owner().click("Apply");
  EXPECT_EQ(t.time_override, nanoseconds(hours(7) + minutes(5)));
  EXPECT_EQ(t.time_override_input, "7:05");  // left as typed
  EXPECT_EQ(state.testing_status, "Time override set: 07:05:00");
  EXPECT_TRUE(h.shows("Time override set: 07:05:00"));

  type_time(h, "24:00");
  h.owner().click("Apply");
  EXPECT_EQ(state.testing_status, "Invalid time. Use HH:MM or HH:MM:SS (24h).");
  EXPECT_EQ(t.time_override, nanoseconds(hours(7) + minutes(5)));  // unchanged

  // Reset moves the day back and leaves the time; Clear removes the time and empties the field.
  t.day_offset = 12;
  // The day and the time are separate overrides, and each button must clear only its own.
  h.owner().click("Reset");
  EXPECT_EQ(t.day_offset, 0);
  EXPECT_TRUE(t.time_override);
  h.owner().click("Clear");
  EXPECT_FALSE(t.time_override);
  EXPECT_EQ(t.time_override_input, "");
  EXPECT_EQ(state.testing_status, "Time override cleared.");
}

TEST_F(TestingSection, NowIsTheBoardsWallClockNotTheSystems) {
  // A zone a day's width from UTC, without daylight time, so it differs from the machine's.
  const auto zone = tz::find_zone("Pacific/Kiritimati");
  ASSERT_TRUE(zone);
  OwnerHarness h(state);
  auto& t = h.settings();
  // The zone is set before the click, because Now has to read the clock in it.
  t.zone = *zone;
  h.owner().click("Testing (not saved)");
  const auto before = floor<seconds>(system_clock::now());
  h.owner().click("Now");
  const auto after = floor<seconds>(system_clock::now());
  ASSERT_TRUE(t.time_override);
  // The zone is fourteen hours ahead, and the remainder keeps the time of day: 12:00 UTC gives 26
  // hours, which is 02:00.
  auto in_kiritimati = [](sys_seconds utc) { return (utc.time_since_epoch() + hours(14)) % days(1); };
  // Cut to whole seconds like the two readings; with its fraction it could lie just past the later
  // one. If midnight falls between them, say 23:59:59 and 00:00:00, a time on either side is
  // right.
  const auto pinned = floor<seconds>(*t.time_override);
  // Between the two readings, allowing for midnight in between.
  const bool within = in_kiritimati(before) <= in_kiritimati(after)
                          ? pinned >= in_kiritimati(before) && pinned <= in_kiritimati(after)
                          : pinned >= in_kiritimati(before) || pinned <= in_kiritimati(after);
  EXPECT_TRUE(within) << format_test_time(pinned);
  EXPECT_EQ(t.time_override_input, format_test_time(*t.time_override));
  EXPECT_EQ(state.testing_status, "Time override set to now.");
  h.owner().click("Clear");
  EXPECT_FALSE(t.time_override);
  EXPECT_EQ(t.time_override_input, "");
}

TEST_F(TestingSection, TheShemaJumpNeedsTheDisplayDatasTime) {
  OwnerHarness h(state);
  auto& t = h.settings();
  h.owner().click("Testing (not saved)");
  // Without a Shema time there is nothing to jump to, so the button starts disabled.
  EXPECT_FALSE(h.owner().find("SZK -2m").enabled);

  t.sof_zman_shema = hours(9) + minutes(14) + seconds(30) + milliseconds(400);
  // The button is enabled only when drawn again with the new time, so frames must pass before the
  // click.
  h.owner().step(2);
  h.owner().click("SZK -2m");
  EXPECT_EQ(t.time_override, nanoseconds(hours(9) + minutes(12) + seconds(30)));
  EXPECT_EQ(t.time_override_input, "09:12:30");
  EXPECT_EQ(state.testing_status, "Jumped to 2 minutes before Sof Zman Krias Shema.");

  t.sof_zman_shema = minutes(1) + seconds(30);
  h.owner().step(2);
  h.owner().click("SZK -2m");
  EXPECT_EQ(t.time_override, nanoseconds(0));
  EXPECT_EQ(t.time_override_input, "00:00:00");
}

TEST_F(TestingSection, TheDayOffsetStaysWithinFourThousandDays) {
  OwnerHarness h(state);
  auto& t = h.settings();
  h.owner().click("Testing (not saved)");
  t.day_offset = 9000;  // as the keys could leave it
  h.owner().step(2);
  EXPECT_EQ(t.day_offset, 4000);
  // The step counts from the limited value, giving 3999 and not 8999.
  h.owner().click("step_down", {"day_offset"});
  EXPECT_EQ(t.day_offset, 3999);
}

}  // namespace
}  // namespace kavlon::owner
