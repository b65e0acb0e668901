/*
 * Runs the Owner Center's edit cycle: show draws a page over the working copy, a cached check
 * compares that copy with the baseline, and save_and_apply hands out a clone and sets saving. The
 * caller ends the save with save_done, which makes the saved configuration both baseline and
 * working copy, or with save_failed, which leaves the edits in place. The time zone is edited as
 * text in its own field and folded in for checks and saves, so code that replaces the working copy
 * must also set timezone_input and drop the cached check.
 */
#include "app/owner_center/config_ui.h"

#include <algorithm>
#include <utility>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/pages.h"
#include "base/white_space.h"
#include "gui/guards.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

std::string joined(const std::vector<std::string>& lines, std::string_view with) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += with;
    out += l;
  }
  return out;
}

// The first state that applies wins: issues hide UNSAVED, and UNSAVED hides whether the file
// exists. Warnings are drawn beside whichever was chosen.
void draw_badge(const WorkingCheck& c, bool on_disk) {
  if (!c.issues.empty()) {
    // Tapping the count lists the problems.
    if (draw_issue_count_button(std::to_string(c.issues.size()) + " issue(s)###issue_count", P.error)) {
      open_issue_list();
    }
  } else if (c.changed) {
    owner_text("UNSAVED", {.color = P.gold, .emphasised = true, .beside_controls = true});
  } else if (!on_disk) {
    // Nothing is written yet (a first start, SET UP LATER): the defaults are no saved setup.
    owner_text("NOT SAVED YET", {.color = P.gold, .emphasised = true, .beside_controls = true});
  } else {
    owner_text("SAVED", {.color = P.mute, .emphasised = true, .beside_controls = true});
  }
  if (!c.warnings.empty()) {
    gui::same_line();
    if (draw_issue_count_button(std::to_string(c.warnings.size()) + " warning(s)###warning_count", P.warning)) {
      open_issue_list();
    }
  }
}

void draw_status_strip(ConfigUi& state, const WorkingCheck& c) {
  // With 500 available the row is 486 and the panel at least 498 wide. Below 134 available the row
  // stays at 120, so the panel can be wider than the space.
  const float row = std::max(gui::available().x - 14, 120.0f);
  gui::Panel strip({.fill = P.ink, .border = P.rule, .margins = {6, 5, 6, 5}, .min_width = row + 12});
  draw_page_buttons(state.page, c);
  gui::same_line_if_fits(140);
  gui::vertical_separator();
  gui::same_line();
  draw_badge(c, state.on_disk);
}

// The parts of the connection that the board changes by itself (a pairing's id, a rotated
// token, the revision a sync applied) follow `applied` in a working copy that still holds what
// its old baseline held: saving that copy later must not bring back a revoked token.
void carry_connection(config::RemoteManagementConfig& working, const config::RemoteManagementConfig& old_baseline,
                      const config::RemoteManagementConfig& applied) {
  // Each field is judged on its own. With token A in both the working copy and the old baseline
  // and B applied, the copy takes B; a token C entered by the owner stays C.
  if (working.board_id == old_baseline.board_id) working.board_id = applied.board_id;
  if (working.board_token == old_baseline.board_token) working.board_token = applied.board_token;
  if (working.applied_revision == old_baseline.applied_revision) working.applied_revision = applied.applied_revision;
}

}  // namespace

config::AppConfig compute_editing_form(config::AppConfig config) {
  config.content.mispalelim_he.resize(2);
  return config;
}

std::optional<std::string> timezone_from_input(std::string_view input) {
  const std::string_view trimmed = trim_white_space(input);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

ConfigUi ConfigUi::create(const config::AppConfig& applied, std::filesystem::path config_path,
                          std::shared_ptr<JobOwner> jobs) {
  ConfigUi s;
  s.baseline = compute_editing_form(applied.clone());
  s.working_config = s.baseline;
  s.timezone_input = applied.timezone.value_or("");
  s.applied_service_url = applied.remote_management.service_url;
  // Set before the picker is made, because its lambda copies this pointer and calls start_task
  // through it.
  s.jobs = jobs ? std::move(jobs) : std::make_shared<JobOwner>();
  // Folders are listed on the state's jobs, so a listing (of a slow network mount, say) ends
  // with the board rather than after it.
  s.file_picker = FilePicker([owner = s.jobs](std::filesystem::path path, FileFilter filter) {
    // The receiving end is returned at once while the listing runs in the task, which owns the
    // sending end, so the frame loop does not wait for the folder.
    auto [tx, rx] = make_channel<Result<ListingOutcome>>();
    (void)owner->start_task("folder listing", [tx = std::move(tx), path = std::move(path), filter = std::move(filter)]() mutable {
      tx.try_send(list_for_picker(path, filter));
    });
    return std::move(rx);
  });
  // Reads config_path before the next line moves it away. For /a/board.toml the folder is
  // /a/assets.
  s.file_picker.set_assets_folder(config_path.parent_path() / "assets");
  s.config_path = std::move(config_path);
  s.open = !applied.onboarding_completed;
  s.onboarding = !applied.onboarding_completed;
  return s;
}

void ConfigUi::toggle(const config::AppConfig& applied) {
  if (open) {
    close_keeping();
    return;
  }
  open = true;
  // A kept state comes back as it was left, so none of the resets below may run for it. The flag
  // stays set until save_done or close_discarding clears it.
  if (keep_on_reopen) return;
  error_message.reset();
  testing_status.reset();
  zip_status.reset();
  qr_import_status.reset();
  qr_imported.reset();
  backup_status.reset();
  pairing_status.reset();
  paste_input.clear();
  qr_import_target.reset();
  // Results still on their way belong to the working copy being dropped; letting go of their
  // receivers keeps them out of the fresh one.
  zip_lookup_rx.reset();
  pairing_rx.reset();
  qr_import_pick_rx.reset();
  qr_import_rx.reset();
  file_picker.cancel();
  file_picks.clear();
  baseline = compute_editing_form(applied.clone());
  working_config = baseline;
  page = 0;
  timezone_input = applied.timezone.value_or("");
  applied_service_url = applied.remote_management.service_url;
  note_edit();
}

void ConfigUi::escape() {
  if (file_picker.is_open()) {
    file_picker.cancel();
    return;
  }
  close_keeping();
}

void ConfigUi::close_keeping() {
  open = false;
  keep_on_reopen = true;
  error_message.reset();
  // A file being chosen is let go: the picker is drawn only inside the open window.
  file_picker.cancel();
}

void ConfigUi::close_discarding() {
  open = false;
  keep_on_reopen = false;
  error_message.reset();
}

WorkingCheck ConfigUi::check() {
  // The candidate is the working copy with the field's zone in place for the moment, rather than
  // a copy of the whole configuration in every frame.
  std::optional<std::string> own_zone = std::exchange(working_config.timezone, timezone_from_input(timezone_input));
  WorkingCheck c;
  c.issues = config::compute_validation_issues(working_config);
  c.warnings = config::compute_validation_warnings(
      working_config, std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
  // Compared while the field's zone is still in place: " UTC " over a baseline without a zone
  // counts as UTC and so as changed, while a field of blanks counts as no zone.
  c.changed = working_config != baseline;
  // Puts the stored zone back, so that a mere check does not edit the working copy.
  working_config.timezone = std::move(own_zone);
  return c;
}

// Swaps the zone in and out as check does, but bypasses the cache, so follow gets an answer that
// is true at this moment.
bool ConfigUi::has_unsaved_edits() {
  std::optional<std::string> own_zone = std::exchange(working_config.timezone, timezone_from_input(timezone_input));
  const bool changed = working_config != baseline;
  working_config.timezone = std::move(own_zone);
  return changed;
}

const WorkingCheck& ConfigUi::current_check() {
  const std::uint64_t changes = gui::control_changes();
  if (changes != control_changes_seen_) {
    control_changes_seen_ = changes;
    checked_.reset();
  }
  // Warnings are computed for the time of the check; passing time alone does not renew them.
  if (!checked_) checked_ = check();
  return *checked_;
}

std::optional<config::AppConfig> ConfigUi::save_and_apply() {
  if (saving) return std::nullopt;  // one save at a time
  // Unlike in check, the field's zone stays in the working copy, even when the validation below
  // fails.
  working_config.timezone = timezone_from_input(timezone_input);
  const std::vector<std::string> issues = working_config.validation_errors();
  if (!issues.empty()) {
    error_message = joined(issues, "\n");
    return std::nullopt;
  }
  error_message.reset();
  // Set only after validation, so a refused copy does not block the next attempt.
  saving = onboarding ? SaveKind::guided_setup : SaveKind::owner_center;
  return working_config.clone();
}

std::optional<config::AppConfig> ConfigUi::finish_setup() {
  if (saving) return std::nullopt;
  // Set before save_and_apply, so that the clone it returns carries the flag.
  working_config.onboarding_completed = true;
  auto request = save_and_apply();
  // save_and_apply picks the kind from onboarding; finishing counts as a guided-setup save even
  // when that flag is off.
  if (request) saving = SaveKind::guided_setup;
  return request;
}

void ConfigUi::save_done(const config::AppConfig& saved) {
  // Must come before saving is reset, since the kind decides whether guided-setup mode ends.
  if (saving == SaveKind::guided_setup) onboarding = false;
  saving.reset();
  on_disk = true;
  open = false;
  keep_on_reopen = false;
  error_message.reset();
  baseline = compute_editing_form(saved.clone());
  working_config = baseline;
  timezone_input = saved.timezone.value_or("");
  applied_service_url = saved.remote_management.service_url;
  note_edit();
}

void ConfigUi::save_failed(std::string_view reason) {
  const std::string_view prefix = saving == SaveKind::guided_setup ? "Failed to save setup: " : "Failed to save: ";
  saving.reset();
  error_message = std::string(prefix) + std::string(reason);
}

void ConfigUi::follow(const config::AppConfig& applied) {
  // Asked first, while the working copy, the zone field and the old baseline still belong
  // together. Once the baseline moves, a change in applied would look like an edit by the owner.
  const bool edited = has_unsaved_edits();
  if (!applied.onboarding_completed && !open) {
    open = true;
    onboarding = true;
  }
  applied_service_url = applied.remote_management.service_url;
  note_edit();
  config::AppConfig taken = compute_editing_form(applied.clone());
  if (edited) {
    // Needs the old baseline to tell which fields the owner touched, so the baseline is replaced
    // only afterwards.
    carry_connection(working_config.remote_management, baseline.remote_management, taken.remote_management);
  } else {
    working_config = taken;
    timezone_input = applied.timezone.value_or("");
  }
  // In an edited copy, fields outside the connection that differ from applied now count as unsaved
  // edits, the time zone included.
  baseline = std::move(taken);
}

void ConfigUi::replace_working_copy(config::AppConfig config) {
  // The baseline is left alone, so a setup that differs from it shows as unsaved. The zone is then
  // read from working_config because config has been moved from.
  working_config = compute_editing_form(std::move(config));
  timezone_input = working_config.timezone.value_or("");
  note_edit();
}

void ConfigUi::reset_changes() {
  working_config = baseline.clone();
  // The field must go back too: check reads the zone from it, so old text would still count as an
  // edit.
  timezone_input = working_config.timezone.value_or("");
  error_message.reset();
  note_edit();
}

std::optional<config::AppConfig> ConfigUi::show(TestingInputs& testing) {
  OwnerStyle style;
  owner_masthead();
  // Copied rather than held by reference, because reset_changes or a picked file calls note_edit,
  // which empties the cache the reference points into. The whole frame thus shows one check.
  const WorkingCheck c = current_check();
  draw_status_strip(*this, c);
  gui::space(10);

  // page indexes the table below: 12 becomes 8, the last of the nine pages, and -1 becomes 0.
  page = std::clamp(page, 0, kOwnerPageCount - 1);
  draw_issue_list(*this, c);
  const OwnerPage& shown = owner_pages()[static_cast<std::size_t>(page)];
  // Made before the page, whose scroll area needs the height it leaves, though its buttons are
  // drawn after the page.
  WindowFoot foot("owner_save_bar", error_message, 10);
  {
    // The inner block ends these scopes before the foot is drawn, so the save bar lies outside the
    // page's ids and scroll area.
    FieldIssueScope issues(c.issues, c.warnings);
    gui::IdScope id(shown.label);
    gui::ScrollArea area("owner_page", {.max_height = foot.page_height()});
    if (area) shown.draw(*this, testing);
  }
  std::optional<config::AppConfig> to_save;
  foot.draw([&] {
    // The button goes by the check from the top of the frame; save_and_apply validates again,
    // which covers edits the page made since then.
    if (owner_button("SAVE & APPLY", {.kind = ButtonKind::primary, .min_size = {150, 36}, .emphasised = true,
                                      .enabled = c.issues.empty() && !saving})) {
      to_save = save_and_apply();
    }
    gui::same_line_if_fits(gui::button_width("CLOSE WITHOUT SAVING"));
    if (owner_button("CLOSE WITHOUT SAVING", {.kind = ButtonKind::secondary, .min_size = {0, 36}})) close_discarding();
    // Every unsaved edit goes at once: a second press confirms it, as a row's Remove does.
    gui::same_line_if_fits(gui::button_width("RESET CHANGES?"));
    if (owner_confirm_button("RESET CHANGES", "RESET CHANGES?", {.kind = ButtonKind::secondary, .min_size = {0, 36}})) {
      reset_changes();
    }
    if (!c.issues.empty()) {
      const std::string fix =
          "Fix " + std::to_string(c.issues.size()) + " highlighted configuration issue(s) before saving.";
      gui::same_line_if_fits(issue_count_button_width(fix));
      if (draw_issue_count_button(fix + "###fix_issues", P.warning)) open_issue_list();
    }
  });
  file_picker.draw();
  return to_save;
}

void pick_file_with_filter(ConfigUi& state, std::string_view id, std::string_view filter_name,
                           std::vector<std::string> extensions) {
  auto rx = state.file_picker.open({std::string(filter_name), std::move(extensions)}, {});
  state.file_picks.insert_or_assign(std::string(id), std::move(rx));
}

std::optional<std::string> take_picked_file(ConfigUi& state, std::string_view id) {
  const auto it = state.file_picks.find(id);
  if (it == state.file_picks.end()) return std::nullopt;
  auto got = it->second.try_recv();
  // Empty means the owner is still choosing, so the entry stays for the next poll.
  if (!got && got.error() == RecvError::Empty) return std::nullopt;
  // Erased before the answer is looked at, so a path, a cancel and a closed channel each end the
  // pick. The answer itself is already held in got.
  state.file_picks.erase(it);
  if (!got || !got.value()) return std::nullopt;  // the picker closed without an answer
  // The page puts the path into the working copy.
  state.note_edit();
  return std::move(got).value();
}

}  // namespace kavlon::owner
