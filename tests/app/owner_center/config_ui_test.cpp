/*
 * Checks the life of the Owner Center's state: opening, closing, editing, saving, and meeting a
 * configuration that changed elsewhere. The state holds a baseline made from the applied
 * configuration and a working copy that the pages edit, and the badge and the save button follow
 * from comparing and checking the two. Code that writes to the working copy directly must call
 * note_edit() before the badge looks again, whereas the controls report their own changes. The
 * time zone is edited as text in a field of its own and is trimmed when compared or saved.
 */
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "owner_test_support.h"

namespace kavlon::owner {
namespace {

using test::applied_config;
using test::OwnerHarness;
using test::open_owner_center;

// The flag onboarding_completed alone separates the two cases: without it the state starts open in
// the guided setup, with it the state starts closed and waits to be toggled.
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
  // The baseline is the editing form of the configuration, so comparisons with the working copy
  // have to use compute_editing_form and not the raw applied value.
  EXPECT_EQ(done.baseline, compute_editing_form(applied_config()));
}

// Every way to close but CLOSE WITHOUT SAVING keeps the owner's work: the edited copy, the page
// and a running job, whose result the next opening collects.
TEST(ConfigUi, ClosesOtherThanDiscardingKeepTheCopyThePageAndTheJobs) {
  // The lambdas below capture nothing, so they convert to this plain function pointer. Both take
  // the applied configuration, though only the toggle needs it.
  struct Case {
    const char* name;
    void (*close)(ConfigUi&, const config::AppConfig&);
  };
  const Case cases[] = {
      {"Escape", [](ConfigUi& s, const config::AppConfig&) { s.escape(); }},
      {"F1 or SETTINGS", [](ConfigUi& s, const config::AppConfig& applied) { s.toggle(applied); }},
  };
  for (const Case& c : cases) {
    kavlon::test::TempFolder dir;
    const config::AppConfig applied = applied_config();
    ConfigUi s = open_owner_center(applied, dir / "config.toml");
    OwnerHarness h(s);
    // Leaves Home, so that the page check after reopening can tell a kept page from a reset one.
    h.owner().click("Location");
    s.working_config.location.name = "Flatbush";
    s.note_edit();
    // A lookup made by hand: the test keeps the sending half, and so can let the result arrive
    // while the Owner Center is closed.
    auto [zip_tx, zip_rx] = make_channel<ZipLookupMessage>();
    s.zip_lookup_rx = Job<ZipLookupMessage>(std::move(zip_rx));
    s.zip_status = "Looking up ZIP...";

    c.close(s, applied);
    EXPECT_FALSE(s.open) << c.name;
    ASSERT_TRUE(s.zip_lookup_rx) << c.name;
    // Sent between closing and reopening. The result waits in the channel until poll_owner_jobs
    // takes it, and it then replaces the edited name "Flatbush" with the name found for the ZIP.
    zip_tx.try_send(ZipLookupResult{"11213", "Springfield, IL 11213", 40.67, -73.94});

    s.toggle(applied);
    ASSERT_TRUE(s.open) << c.name;
    poll_owner_jobs(s);  // the frame loop's, while the state is open
    h.owner().step(2);
    EXPECT_EQ(s.page, static_cast<int>(OwnerPageId::location)) << c.name;
    EXPECT_EQ(s.working_config.location.name, "Springfield, IL 11213") << c.name << ": the job's result collected";
    EXPECT_EQ(s.zip_status, "Updated location from ZIP 11213") << c.name;
    EXPECT_TRUE(h.shows("UNSAVED")) << c.name;
  }
}

TEST(ConfigUi, CloseWithoutSavingLetsTheCopyAndTheJobsGo) {
  kavlon::test::TempFolder dir;
  const config::AppConfig applied = applied_config();
  ConfigUi s = open_owner_center(applied, dir / "config.toml");
  OwnerHarness h(s);
  h.owner().click("Location");
  s.working_config.location.name = "Flatbush";
  // Fills the three status lines, so the check after reopening shows that leftovers of the
  // discarded session are gone.
  s.pairing_status = s.zip_status = s.backup_status = "x";
  auto [zip_tx, zip_rx] = make_channel<ZipLookupMessage>();
  std::stop_source stop;
  // The job gets a copy of the stop source, and copies share one stop state. The test can
  // therefore see on its own copy that the job was asked to stop.
  s.zip_lookup_rx = Job<ZipLookupMessage>(std::move(zip_rx), stop);
  h.owner().click("CLOSE WITHOUT SAVING");
  EXPECT_FALSE(s.open);
  EXPECT_FALSE(h.saved);
  EXPECT_FALSE(std::filesystem::exists(dir / "config.toml"));

  s.toggle(applied);  // a fresh copy of the applied configuration, on Home
  EXPECT_EQ(s.page, 0);
  EXPECT_EQ(s.working_config.location.name, "Crown Heights");
  EXPECT_FALSE(s.zip_lookup_rx || s.zip_status || s.pairing_status || s.backup_status);
  EXPECT_TRUE(stop.stop_requested());                                  // the lookup is told to stop
  // The send reports Closed because the receiving half went away with the job, so a late answer
  // cannot reach the reopened page.
  EXPECT_EQ(zip_tx.try_send(make_error("late")), SendStatus::Closed);  // and nobody hears it
}

// In the guided setup, toggling closes and reopens without starting over: the mode and step 3 both
// survive, even though nothing has been saved yet.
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

  // Edited behind the controls' back: the badge is checked again only after an edit.
  s.working_config.location.name = "Flatbush";
  h.owner().step(2);
  // Still SAVED although the copy differs, because the comparison is not repeated for each frame.
  // This is why direct edits need note_edit().
  EXPECT_TRUE(h.shows("SAVED"));
  s.note_edit();
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  // Typing the applied name back makes the copy equal to the baseline again. The badge goes by the
  // values and not by whether an edit ever took place.
  s.working_config.location.name = "Crown Heights";
  s.note_edit();
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));

  // Blanks around the applied zone are no change.
  s.timezone_input = "  America/New_York\t";
  s.note_edit();
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));

  // A control that reports a change is an edit: no note needed.
  h.owner().click("Location");
  h.owner().click("Use Israel calendar rules");
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  // Changes one ordinary setting and the separate time zone text, so the reset below must restore
  // both.
  h.owner().click("Home");
  s.working_config.weather.enabled = !s.working_config.weather.enabled;
  s.timezone_input = "Asia/Tokyo";
  s.note_edit();
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  // Every edit would go at one tap: the first only asks.
  h.owner().click("RESET CHANGES");
  h.owner().step();
  EXPECT_EQ(h.owner().find("RESET CHANGES").label, "RESET CHANGES?");
  EXPECT_TRUE(h.shows("UNSAVED"));
  EXPECT_EQ(s.timezone_input, "Asia/Tokyo");
  h.owner().click("RESET CHANGES");
  h.owner().step();
  EXPECT_EQ(h.owner().find("RESET CHANGES").label, "RESET CHANGES");
  EXPECT_TRUE(h.shows("SAVED"));
  EXPECT_EQ(s.working_config, compute_editing_form(applied));
  EXPECT_EQ(s.timezone_input, "America/New_York");
}

TEST(ConfigUi, ABadTimeZoneBlocksSavingUntilFixedThenSaveWritesAnOwnerOnlyFile) {
  kavlon::test::TempFolder dir;
  const auto path = dir / "config.toml";
  ConfigUi s = open_owner_center(applied_config(), path);
  OwnerHarness h(s);
  s.timezone_input = "Mars/Olympus_Mons";
  s.note_edit();
  h.owner().step(2);
  EXPECT_EQ(h.owner().find("issue_count").label, "1 issue(s)");
  EXPECT_EQ(h.owner().find("fix_issues").label, "Fix 1 highlighted configuration issue(s) before saving.");
  EXPECT_FALSE(h.owner().find("SAVE & APPLY").enabled);
  // A click on the disabled button must do nothing: no configuration is handed on and no file
  // appears.
  h.owner().click("SAVE & APPLY");
  EXPECT_FALSE(h.saved);
  EXPECT_FALSE(std::filesystem::exists(path));

  // The blanks on both sides are left in on purpose. The zone passes the check with them, and is
  // saved as "Asia/Jerusalem" without them.
  s.timezone_input = " Asia/Jerusalem ";
  s.note_edit();
  h.owner().step(2);
  EXPECT_TRUE(h.shows("UNSAVED"));
  ASSERT_TRUE(h.owner().find("SAVE & APPLY").enabled);
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  EXPECT_EQ(h.saved->timezone, "Asia/Jerusalem");
  EXPECT_FALSE(s.open);
  // 0600 lets the owner of the file read and write it and gives no access to group or others. The
  // file can hold the board's token.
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
  // Blanks alone count as an empty field, which means no zone and not an invalid one, so the save
  // goes ahead.
  s.timezone_input = "   ";
  // save_and_apply() does not write the file. It returns the configuration to be written and marks
  // a save as running in `saving`; while that mark stands, a second call returns nothing.
  const auto to_save = s.save_and_apply();
  ASSERT_TRUE(to_save);
  EXPECT_FALSE(to_save->timezone);
  EXPECT_EQ(s.saving, SaveKind::owner_center);
  EXPECT_FALSE(s.save_and_apply()) << "one save at a time";
  ASSERT_TRUE(to_save->save(path));
  // The missing zone leaves no key behind, which reading the file's text shows more directly than
  // loading it again would.
  EXPECT_EQ(kavlon::test::read_file(path).find("timezone"), std::string::npos);
}

TEST(ConfigUi, AFailedSaveShowsTheReasonAndStaysOpen) {
  kavlon::test::TempFolder dir;
  // A file where the folder should be: no user can write there.
  kavlon::test::write_file(dir / "not-a-folder", "x");
  ConfigUi s = open_owner_center(applied_config(), dir / "not-a-folder/config.toml");
  OwnerHarness h(s);
  s.working_config.location.name = "Flatbush";
  // The failed write must cost the owner nothing: the window stays open, the reason is shown, and
  // the edited name is still in the working copy for another try.
  h.owner().click("SAVE & APPLY");
  EXPECT_FALSE(h.saved);
  EXPECT_TRUE(s.open);
  ASSERT_TRUE(s.error_message);
  EXPECT_TRUE(s.error_message->starts_with("Failed to save: ")) << *s.error_message;
  EXPECT_TRUE(h.shows_wrapped(*s.error_message)) << *s.error_message;
  EXPECT_EQ(s.working_config.location.name, "Flatbush");
}

// A configuration taken on elsewhere (a hot reload, the companion service, a rotated token)
// meets the working copy: unsaved edits stay, measured against what is now applied, and the
// connection details the board changes by itself follow unless the owner edited them.
TEST(ConfigUi, FollowKeepsUnsavedEditsAndMovesTheirBaseline) {
  config::AppConfig applied = applied_config();
  applied.remote_management.board_id = "board-1";
  applied.remote_management.board_token = "old-token";
  applied.remote_management.applied_revision = 3;
  // Differs from `applied` in three places: the ticker text, the token and the revision. The first
  // is an ordinary setting, the other two are connection details, and the cases below treat them
  // differently.
  config::AppConfig received = applied;
  received.ticker_text = "From elsewhere";
  received.remote_management.board_token = "new-token";
  received.remote_management.applied_revision = 7;

  ConfigUi plain = open_owner_center(applied, "/x/config.toml");
  // With no unsaved edits the new configuration is taken over whole, so nothing counts as changed
  // afterwards.
  plain.follow(received);
  EXPECT_EQ(plain.working_config, compute_editing_form(received));
  EXPECT_FALSE(plain.current_check().changed);

  ConfigUi edited = open_owner_center(applied, "/x/config.toml");
  edited.working_config.location.name = "Flatbush";
  edited.timezone_input = "Asia/Jerusalem";
  edited.follow(received);
  EXPECT_EQ(edited.baseline, compute_editing_form(received));
  EXPECT_EQ(edited.working_config.location.name, "Flatbush");
  EXPECT_EQ(edited.timezone_input, "Asia/Jerusalem");
  // Ordinary settings are not merged one by one. The copy has edits, so it keeps the old ticker
  // text as well, and only the connection details move to the received token and revision 7.
  EXPECT_EQ(edited.working_config.ticker_text, applied.ticker_text);
  EXPECT_EQ(edited.working_config.remote_management.board_token, "new-token");
  EXPECT_EQ(edited.working_config.remote_management.applied_revision, 7u);
  EXPECT_TRUE(edited.current_check().changed);
  // Resetting now leads to the received configuration and not to the one the Owner Center was
  // opened with, because follow() replaced the baseline.
  edited.reset_changes();
  EXPECT_EQ(edited.working_config, compute_editing_form(received));

  // A connection the owner paired anew on the page is the owner's.
  ConfigUi paired = open_owner_center(applied, "/x/config.toml");
  // The token now differs from the old baseline, which marks the connection as edited by the
  // owner, so the received "new-token" must not overwrite it.
  paired.working_config.remote_management.board_token = "paired-token";
  paired.follow(received);
  EXPECT_EQ(paired.working_config.remote_management.board_token, "paired-token");

  // A configuration still to be set up brings the guided setup back.
  ConfigUi closed = ConfigUi::create(applied, "/x/config.toml");
  config::AppConfig fresh = received;
  // This flag is what makes follow() open a closed Owner Center; the received configuration used
  // further down has it set and leaves the window closed.
  fresh.onboarding_completed = false;
  closed.follow(fresh);
  EXPECT_TRUE(closed.open);
  EXPECT_TRUE(closed.onboarding);
  EXPECT_EQ(closed.working_config, compute_editing_form(fresh));

  // A closed Owner Center without edits opens on what was followed last.
  ConfigUi later = ConfigUi::create(applied, "/x/config.toml");
  ASSERT_FALSE(later.open);
  later.follow(received);
  later.toggle(received);
  EXPECT_EQ(later.working_config, compute_editing_form(received));
  EXPECT_FALSE(later.current_check().changed);
}

TEST(ConfigUi, WithoutAConfigurationFileTheBadgeNeverSaysSaved) {
  kavlon::test::TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  // Stands for a board running on a configuration that has no file yet. Equal copies are then not
  // enough for the badge to say SAVED.
  s.on_disk = false;
  OwnerHarness h(s);
  h.owner().step();
  EXPECT_TRUE(h.shows("NOT SAVED YET"));
  // This can hold beside the line above only because shows() does not accept a part of a longer
  // text: "NOT SAVED YET" contains the word SAVED.
  EXPECT_FALSE(h.shows("SAVED"));
  h.owner().click("SAVE & APPLY");
  ASSERT_TRUE(h.saved);
  EXPECT_TRUE(s.on_disk);
  // The successful save closed the Owner Center, so it is opened again before the badge is read.
  // With on_disk now set, it says SAVED.
  s.toggle(applied_config());
  h.owner().step(2);
  EXPECT_TRUE(h.shows("SAVED"));
}

TEST(ConfigUi, EveryPageHasItsButtonAndTheGuidedSetupCardSwitchesMode) {
  kavlon::test::TempFolder dir;
  ConfigUi s = open_owner_center(applied_config(), dir / "config.toml");
  OwnerHarness h(s);
  // Listed in the order of the page numbers, since the loop uses the index as the expected page.
  const char* labels[] = {"Home", "Tefillos", "Shiurim", "Weekly content", "Donations",
                          "Appearance", "Location", "Remote", "Advanced"};
  // Runs backwards because the Owner Center opens on page 0. Starting with Home would prove
  // nothing, while ending with it is a real change of page.
  for (int i = 8; i >= 0; --i) {
    h.owner().click(labels[i]);
    EXPECT_EQ(s.page, i) << labels[i];
  }
  s.working_config.location.name = "unsaved edit";
  s.note_edit();
  // The card's label is two lines of text, and the click needs both. Switching mode starts at step
  // 0 and takes the unsaved edit along.
  h.owner().click("Guided setup\nWalk through location, appearance, and tefillah times");
  EXPECT_TRUE(s.onboarding);
  EXPECT_EQ(s.onboarding_step, 0);
  h.owner().step(2);
  EXPECT_FALSE(h.owner().find_if_any("SAVE & APPLY"));  // the guided setup's window now
  EXPECT_EQ(s.working_config.location.name, "unsaved edit");
}

}  // namespace
}  // namespace kavlon::owner
