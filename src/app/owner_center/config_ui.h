#pragma once
// The Owner Center's state: the working copy of the configuration that every page and the
// guided setup edit, the baseline it is compared with, the page shown, the status lines and
// the receivers of the jobs the pages started. Nothing reaches the board or the file before
// SAVE & APPLY (or the guided setup's FINISH & START DISPLAY), which saves first and then hands
// the saved configuration to the frame loop.
//
// The state is closed, open as the Owner Center, or open in guided-setup mode (`open` and
// `onboarding`). The frame loop creates it afresh after every hot reload or saved remote
// configuration, polls its jobs (jobs.h) and draws its window (window.h) while it is open.
// Frame-loop thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/owner_center/file_picker.h"
#include "app/owner_center/jobs.h"
#include "app/owner_center/zip_lookup.h"
#include "base/channel.h"
#include "config/app_config.h"
#include "config/payment_links.h"
#include "tz/tz.h"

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

// What the working copy looks like to the badge and SAVE & APPLY this frame.
struct WorkingCheck {
  config::AppConfig candidate;      // the working copy with the time zone taken from its field
  std::vector<std::string> issues;  // the candidate's validation messages
  bool changed = false;             // its compact TOML differs from the baseline
};

struct ConfigUi {
  config::AppConfig working_config;
  std::string baseline_toml;   // compact TOML of the configuration the copy was taken from ("" when unwritable)
  std::string timezone_input;  // the time-zone field; trimmed into `timezone` when checked or saved
  std::filesystem::path config_path;
  bool open = false;
  bool onboarding = false;     // open in guided-setup mode
  int onboarding_step = 0;     // 0-4
  int page = 0;                // OwnerPageId
  std::optional<std::string> error_message;

  std::optional<Receiver<ZipLookupMessage>> zip_lookup_rx;
  bool zip_lookup_running = false;
  std::optional<std::string> zip_status;
  ZipLookupService zip_lookup_service;  // where begin_zip_lookup asks (tests point it at a local server)
  std::optional<Receiver<PairingMessage>> pairing_rx;
  std::optional<std::string> pairing_status;
  // The applied configuration's companion service address: pairing sends the stored
  // credential only to it (remote/pairing.h).
  std::string applied_service_url;
  std::optional<Receiver<PickedFile>> qr_import_pick_rx;  // the QR image being chosen (begin_qr_import)
  std::optional<Receiver<QrImportMessage>> qr_import_rx;
  std::optional<config::PaymentMethod> qr_import_target;
  std::optional<std::string> qr_import_status;
  std::optional<std::string> testing_status;
  std::string paste_input;
  std::optional<std::string> backup_status;

  // Choosing files (pick_file_with_filter below); its modal is drawn over the window.
  FilePicker file_picker;
  // Picks waiting for the owner, by the id of the field that asked.
  std::map<std::string, Receiver<PickedFile>, std::less<>> file_picks;

  // Open in guided-setup mode when `applied` has not completed onboarding, else closed; the
  // working copy and the baseline are taken from `applied`.
  static ConfigUi create(const config::AppConfig& applied, std::filesystem::path config_path);

  // F1, Ctrl+Comma, SETTINGS: opens or closes (the mode and the guided-setup step stay).
  // Clears the status lines and drops the jobs either way; opening takes a fresh working copy
  // of `applied` and shows Home.
  void toggle(const config::AppConfig& applied);

  // Escape: lets go of a file being chosen; otherwise closes and clears the error line (the
  // jobs keep running and are heard the next time it is open).
  void escape();

  // The candidate, its validation messages and whether it differs from the baseline.
  WorkingCheck check() const;

  // SAVE & APPLY: validates and saves the working copy (time zone from its field). Returns the
  // saved configuration and closes on success; otherwise sets `error_message` (a failed save
  // reads `failure_prefix` and the reason) and returns none.
  std::optional<config::AppConfig> save_and_apply(std::string_view failure_prefix = "Failed to save: ");

  // FINISH & START DISPLAY: marks onboarding completed in the working copy (kept on failure)
  // and saves it as save_and_apply does, a failed save reading "Failed to save setup: ". On
  // success it also leaves guided-setup mode and takes the saved configuration as its baseline.
  std::optional<config::AppConfig> finish_setup();

  // RESET CHANGES: the working copy read back from the baseline; nothing when that fails.
  void reset_changes();

  // Draws the Owner Center window's body for one frame (the frame loop opens the window). A
  // successful SAVE & APPLY returns the saved configuration for the frame loop to apply.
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

}  // namespace kavlon::owner
