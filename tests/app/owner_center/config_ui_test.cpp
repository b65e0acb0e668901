#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

TEST(ConfigUi, NewOpensTheGuidedSetupOnlyBeforeOnboardingIsCompleted) {
  config::AppConfig fresh;  // onboarding_completed = false
  const ConfigUi first = ConfigUi::create(fresh, "/x/config.toml");
  EXPECT_TRUE(first.open);
  EXPECT_TRUE(first.onboarding);
  EXPECT_EQ(first.page, 0);
  const ConfigUi done = ConfigUi::create(applied_config(), "/x/config.toml");
  EXPECT_FALSE(done.open);
  EXPECT_FALSE(done.onboarding);
  EXPECT_EQ(done.timezone_input, "America/New_York");
  EXPECT_FALSE(done.baseline_toml.empty());
}

TEST(ConfigUi, ToggleTakesAFreshCopyClearsTheLinesAndDropsTheJobs) {
  const config::AppConfig applied = applied_config();
  ConfigUi s = ConfigUi::create(applied, "/x/config.toml");
  s.toggle(applied);
  ASSERT_TRUE(s.open);
  s.working_config.location.name = "edited";
  s.timezone_input = "Asia/Tokyo";
  s.page = 5;
  s.zip_status = "Looking up ZIP...";
  s.pairing_status = s.qr_import_status = s.testing_status = s.backup_status = s.error_message = "x";
  s.paste_input = "pasted";
  s.qr_import_target = config::PaymentMethod::Venmo;
  auto [zip_tx, zip_rx] = make_channel<ZipLookupMessage>();
  s.zip_lookup_rx.emplace(std::move(zip_rx));
  s.zip_lookup_running = true;

  s.toggle(applied);  // closing keeps the working copy
  EXPECT_FALSE(s.open);
  EXPECT_EQ(s.working_config.location.name, "edited");
  EXPECT_FALSE(s.zip_lookup_rx || s.zip_lookup_running || s.zip_status || s.pairing_status || s.qr_import_status ||
               s.testing_status || s.backup_status || s.error_message || s.qr_import_target);
  EXPECT_TRUE(s.paste_input.empty());
  EXPECT_EQ(zip_tx.try_send(make_error("late")), SendStatus::Closed);  // the worker finishes unheard

  s.toggle(applied);  // opening takes the applied configuration again, on Home
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.working_config.location.name, "Crown Heights");
  EXPECT_EQ(s.timezone_input, "America/New_York");
  EXPECT_EQ(s.page, 0);
}

TEST(ConfigUi, ToggleKeepsTheGuidedSetupAndItsStep) {
  config::AppConfig fresh;
  ConfigUi s = ConfigUi::create(fresh, "/x/config.toml");
  s.onboarding_step = 3;
  s.toggle(fresh);
  EXPECT_FALSE(s.open);
  s.toggle(fresh);
  EXPECT_TRUE(s.open);
  EXPECT_TRUE(s.onboarding);
  EXPECT_EQ(s.onboarding_step, 3);
}

TEST(ConfigUi, BadgeFollowsTheWorkingCopy) {
  kavlon::test::TempFolder dir;
  const config::AppConfig applied = applied_config();
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  OwnerHarness h(s);
  EXPECT_TRUE(h.shows("SAVED"));
  EXPECT_TRUE(h.shows("What would you like to update?") || h.shows("WHAT WOULD YOU LIKE TO UPDATE?"));

  s.working_config.location.name = "Flatbush";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  s.working_config.location.name = "Crown Heights";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));

  // Blanks around the applied zone are no change.
  s.timezone_input = "  America/New_York\t";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));

  s.working_config.weather.enabled = !s.working_config.weather.enabled;
  s.timezone_input = "Asia/Tokyo";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  h.owner().click("RESET CHANGES");
  EXPECT_TRUE(h.shows("SAVED"));
  EXPECT_EQ(s.working_config.weather.enabled, applied.weather.enabled);
  EXPECT_EQ(s.timezone_input, "America/New_York");
}

TEST(ConfigUi, ABadTimeZoneBlocksSavingUntilFixedThenSaveWritesAnOwnerOnlyFile) {
  kavlon::test::TempFolder dir;
  const auto path = dir / "config.toml";
  ConfigUi s = open_owner_center(applied_config(), path);
  OwnerHarness h(s);
  s.timezone_input = "Mars/Olympus_Mons";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("1 issue(s)"));
  EXPECT_TRUE(h.shows_wrapped("Fix 1 highlighted configuration issue(s) before saving."));
  EXPECT_FALSE(h.owner().find("SAVE & APPLY").enabled);
  h.owner().click("SAVE & APPLY");
  EXPECT_FALSE(h.saved);
  EXPECT_FALSE(std::filesystem::exists(path));

  s.timezone_input = " Asia/Jerusalem ";
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  ASSERT_TRUE(h.owner().find("SAVE & APPLY").enabled);
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  EXPECT_EQ(h.saved->timezone, "Asia/Jerusalem");
  EXPECT_FALSE(s.open);
  EXPECT_EQ(test::file_mode(path.string()), 0600u);
  auto back = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->timezone, "Asia/Jerusalem");
  EXPECT_EQ(back->location.name, "Crown Heights");
}

TEST(ConfigUi, AnEmptyTimeZoneFieldSavesNoZone) {
  kavlon::test::TempFolder dir;
  const auto path = dir / "config.toml";
  ConfigUi s = open_owner_center(applied_config(), path);
  s.timezone_input = "   ";
  const auto saved = s.save_and_apply();
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->timezone);
  EXPECT_EQ(kavlon::test::read_file(path).find("timezone"), std::string::npos);
}

TEST(ConfigUi, AFailedSaveShowsTheReasonAndStaysOpen) {
  kavlon::test::TempFolder dir;
  // A file where the folder should be: no user can write there.
  kavlon::test::write_file(dir / "not-a-folder", "x");
  ConfigUi s = open_owner_center(applied_config(), dir / "not-a-folder/config.toml");
  OwnerHarness h(s);
  s.working_config.location.name = "Flatbush";
  h.owner().click("SAVE & APPLY");
  EXPECT_FALSE(h.saved);
  EXPECT_TRUE(s.open);
  ASSERT_TRUE(s.error_message);
  EXPECT_TRUE(s.error_message->starts_with("Failed to save: ")) << *s.error_message;
  EXPECT_TRUE(h.shows_wrapped(*s.error_message)) << *s.error_message;
  EXPECT_EQ(s.working_config.location.name, "Flatbush");
}

TEST(ConfigUi, CloseWithoutSavingThenReopenShowsAFreshCopyOnHome) {
  kavlon::test::TempFolder dir;
  const config::AppConfig applied = applied_config();
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  OwnerHarness h(s);
  h.owner().click("Location");
  EXPECT_EQ(s.page, static_cast<int>(OwnerPageId::location));
  s.working_config.location.name = "Flatbush";
  h.owner().click("CLOSE WITHOUT SAVING");
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(h.saved);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));
  s.toggle(applied);
  EXPECT_EQ(s.page, 0);
  EXPECT_EQ(s.working_config.location.name, "Crown Heights");
}

TEST(ConfigUi, ResetChangesDoesNothingWhenTheBaselineCannotBeRead) {
  ConfigUi s = open_owner_center(applied_config(), "/x/config.toml");
  s.baseline_toml = "not = [toml";
  s.working_config.location.name = "edited";
  s.reset_changes();
  EXPECT_EQ(s.working_config.location.name, "edited");
}

TEST(ConfigUi, EveryPageHasItsButtonAndTheGuidedSetupCardSwitchesMode) {
  kavlon::test::TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  OwnerHarness h(s);
  const char* labels[] = {"Home", "Tefillos", "Shiurim", "Weekly content", "Donations",
                          "Appearance", "Location", "Remote", "Advanced"};
  for (int i = 8; i >= 0; --i) {
    h.owner().click(labels[i]);
    EXPECT_EQ(s.page, i) << labels[i];
  }
  s.working_config.location.name = "unsaved edit";
  h.owner().click("Guided setup\nWalk through location, appearance, and tefillah times");
  EXPECT_TRUE(s.onboarding);
  EXPECT_EQ(s.onboarding_step, 0);
  h.owner().step(2);
  EXPECT_FALSE(h.owner().find_if_any("SAVE & APPLY"));  // the guided setup's window now
  EXPECT_EQ(s.working_config.location.name, "unsaved edit");
}

}  // namespace
}  // namespace kavlon::owner
