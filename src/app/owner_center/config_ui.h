#pragma once
// The Owner Center's state: the working copy of the configuration that every page and the
// guided setup edit, the baseline it is compared with, the page shown, the status lines and
// the jobs the pages started. Nothing reaches the board or the file before SAVE & APPLY (or the
// guided setup's FINISH & START DISPLAY): these hand the checked working copy to the frame
// loop, which saves it on a worker and reports back (save_done, save_failed).
//
// The state is closed, open as the Owner Center, or open in guided-setup mode (`open` and
// `onboarding`). It lives as long as the board: the frame loop creates it once, tells it about
// each configuration taken on elsewhere (follow), polls its jobs (jobs.h) and draws its window
// (window.h) while it is open. A close other than CLOSE WITHOUT SAVING keeps the working copy,
// the page and the running jobs for the next opening; only a saved or discarded copy is
// replaced by the applied configuration when the window opens.
//
// The jobs run on a JobOwner shared with the frame loop, so that letting go of a state never
// waits for one; a job whose result nobody wants any more is asked to stop.
// Frame-loop thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/owner_center/file_picker.h"
#include "app/owner_center/jobs.h"
#include "app/owner_center/pages/asset_list.h"
#include "app/owner_center/zip_lookup.h"
#include "base/channel.h"
#include "base/jobs.h"
#include "config/app_config.h"
#include "config/payment_links.h"
#include "config/validation.h"
#include "tz/tz.h"
#include "tz/zone_table.h"

namespace kavlon::owner {

// The board's test settings, owned by the frame loop and handed to the Owner Center each
// frame for the Advanced page's testing controls. Never saved.
struct TestingInputs {
  std::int32_t& day_offset;                               // test day offset
  std::string& time_override_input;                       // the text of the test time field
  std::optional<std::chrono::nanoseconds>& time_override;  // test time of day
  std::optional<std::chrono::nanoseconds> sof_zman_shema;  // the Krias Shema row's time of day; none without one
  tz::ZoneRef zone;  // the applied configuration's zone (or the system's), as the frame loop resolved it
};

// Pages of the Owner Center, in the order of their buttons.
enum class OwnerPageId : int { home, tefillos, shiurim, weekly_content, donations, appearance, location, remote, advanced };
inline constexpr int kOwnerPageCount = 9;

// What the working copy looks like to the badge and SAVE & APPLY. The candidate is the working
// copy with the time zone taken from its field.
struct WorkingCheck {
  std::vector<config::ValidationIssue> issues;    // the candidate's validation messages, with their fields
  std::vector<config::ValidationIssue> warnings;  // what would show wrong times without stopping a save
  bool changed = false;                           // the candidate differs from the baseline (by value)
};

// Which button handed the working copy over for saving.
enum class SaveKind { owner_center, guided_setup };

struct ConfigUi {
  // Both in the editing form (compute_editing_form). Copies are cheap: the configuration's
  // imported pictures are shared, never copied.
  config::AppConfig working_config;
  config::AppConfig baseline;  // the configuration the copy was taken from, or last followed
  std::string timezone_input;  // the time-zone field; trimmed into `timezone` when checked or saved
  std::filesystem::path config_path;
  bool on_disk = true;         // the configuration file exists (the badge reads "NOT SAVED YET" until it does)
  bool open = false;
  bool onboarding = false;     // open in guided-setup mode
  int onboarding_step = 0;     // 0-4
  int page = 0;                // OwnerPageId
  // The last close kept the working copy, the page and the jobs for the next opening.
  bool keep_on_reopen = false;
  std::optional<SaveKind> saving;  // handed over for saving; the outcome is not back yet
  std::optional<std::string> error_message;

  // Where the jobs run; shared with the frame loop, which outlives every state.
  std::shared_ptr<JobOwner> jobs;
  Job<ZipLookupMessage> zip_lookup_rx;
  std::optional<std::string> zip_status;
  bool unfold_coordinates = false;  // a lookup failed: the Location page opens its coordinates once
  ZipLookupService zip_lookup_service;  // where begin_zip_lookup asks (tests point it at a local server)
  std::filesystem::path zone_folder = tz::system_zone_folder();  // its zone1970.tab lists the zones offered
  Job<PairingMessage> pairing_rx;
  std::optional<std::string> pairing_status;
  // The applied configuration's companion service address: pairing sends the stored
  // credential only to it (remote/pairing.h).
  std::string applied_service_url;
  Job<PickedFile> qr_import_pick_rx;  // the QR image being chosen (begin_qr_import)
  Job<QrImportMessage> qr_import_rx;
  std::optional<config::PaymentMethod> qr_import_target;
  std::optional<std::string> qr_import_status;
  // The method whose "Choose QR image..." started the import the status line is about: the
  // line stands beside that button.
  std::optional<config::PaymentMethod> qr_import_status_method;
  // The picture the last import put in that method's account, while the status line says so:
  // once the working copy no longer holds it (RESET CHANGES, a removal, a pasted setup), the
  // line goes too (poll_owner_jobs).
  std::optional<SharedText> qr_imported;
  std::optional<std::string> testing_status;
  std::string paste_input;
  std::optional<std::string> backup_status;

  // Choosing files (pick_file_with_filter below); its modal is drawn over the window.
  FilePicker file_picker;
  // Picks waiting for the owner, by the id of the field that asked.
  std::map<std::string, Receiver<PickedFile>, std::less<>> file_picks;
  // The assets folders' pictures for the drop-downs, read on workers.
  AssetListings asset_listings;

  // current_check's cache and the count of control changes it was made after.
  std::optional<WorkingCheck> checked_;
  std::uint64_t control_changes_seen_ = 0;

  // Open in guided-setup mode when `applied` has not completed onboarding, else closed; the
  // working copy and the baseline are taken from `applied`. Jobs run on `jobs` (a JobOwner of
  // the state's own when none is given).
  static ConfigUi create(const config::AppConfig& applied, std::filesystem::path config_path,
                         std::shared_ptr<JobOwner> jobs = nullptr);

  // F1, Ctrl+Comma, SETTINGS: opens or closes (the mode and the guided-setup step stay). Closing
  // keeps the working copy (close_keeping). Opening a kept state returns to it; otherwise it
  // clears the status lines, stops the jobs, takes a fresh working copy of `applied` and shows
  // Home.
  void toggle(const config::AppConfig& applied);

  // Escape: lets go of a file being chosen; otherwise closes, keeping the working copy.
  void escape();
  // Escape, F1, SETTINGS, SET UP LATER: closes and clears the error line; the working copy, the
  // page and the running jobs stay for the next opening, whose polls collect the jobs' results.
  void close_keeping();
  // CLOSE WITHOUT SAVING: closes; the next opening takes a fresh copy of the applied
  // configuration (the jobs stay until then).
  void close_discarding();

  // Checks the candidate now: its validation messages and whether it differs from the baseline.
  WorkingCheck check();
  // The check as of the last edit, what the badge and SAVE & APPLY show. It is made again only
  // after a control reported a change (gui::control_changes), a job's result arrived or
  // note_edit was called: checking a working copy with imported pictures is not free.
  const WorkingCheck& current_check();
  // The working copy changed outside the controls (a job's result, a loaded setup, a test's
  // own edit): checked again before it is next shown.
  void note_edit() { checked_.reset(); }
  // The working copy (time zone from its field) differs from its baseline. Compares only: no
  // validation.
  bool has_unsaved_edits();

  // SAVE & APPLY: the working copy (time zone from its field) when it validates, for the frame
  // loop to save; `saving` is set until the outcome comes back. When it does not validate,
  // `error_message` = the messages, one a line, and none.
  std::optional<config::AppConfig> save_and_apply();
  // FINISH & START DISPLAY: marks onboarding completed in the working copy (kept on failure)
  // and hands it over as save_and_apply does.
  std::optional<config::AppConfig> finish_setup();
  // The frame loop saved what was handed over: closes (and leaves guided-setup mode after
  // FINISH); `saved` becomes the baseline and the working copy.
  void save_done(const config::AppConfig& saved);
  // The save failed: stays open with the working copy and shows "Failed to save: " (or
  // "Failed to save setup: ") and the reason.
  void save_failed(std::string_view reason);

  // A configuration taken on elsewhere (a hot reload, the companion service, a rotated
  // credential) is now applied. A working copy with unsaved edits keeps them, and its baseline
  // becomes `applied` so the badge stays honest; the connection details the board itself
  // changes (board id, token, applied revision) follow `applied` unless the owner edited them.
  // A copy without edits becomes `applied`. A configuration whose onboarding is not completed
  // opens the guided setup.
  void follow(const config::AppConfig& applied);

  // RESET CHANGES: the working copy becomes the baseline again.
  void reset_changes();

  // A whole new working copy (a pasted setup), in the editing form; its time zone goes into the
  // field.
  void replace_working_copy(config::AppConfig config);

  // Draws the Owner Center window's body for one frame (the frame loop opens the window). In
  // the frame SAVE & APPLY is clicked, returns the working copy to save.
  std::optional<config::AppConfig> show(TestingInputs& testing);
};

// Starts choosing a file for the field `id` ("owner_logo"): the picker opens over the window
// in the configuration's assets/ folder, showing folders and the files whose extension is one
// of `extensions` (any letter case). The chosen path arrives later through take_picked_file;
// a second call for the same id replaces the first.
void pick_file_with_filter(ConfigUi& state, std::string_view id, std::string_view filter_name,
                           std::vector<std::string> extensions);
// The path chosen for `id`, once, in the frame it arrives; none while the owner is choosing,
// after a cancel, or when nothing was asked.
std::optional<std::string> take_picked_file(ConfigUi& state, std::string_view id);

// The working copy's `timezone` as the time-zone field gives it: trimmed, none when empty.
std::optional<std::string> timezone_from_input(std::string_view input);

// `config` as the pages edit it, changed only where the board shows the same either way: the
// yahrzeit names exactly two entries, one per board box (a missing one is an empty box, a third
// is never shown). Every working copy and baseline is taken in this form, so merely showing a
// page changes nothing and the badge compares like with like.
config::AppConfig compute_editing_form(config::AppConfig config);

}  // namespace kavlon::owner
