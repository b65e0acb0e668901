#pragma once
// RemoteManager: the remote client's state across frames. Everything that waits on the network
// runs on jobs it owns: one poll at a time (remote/poll.h), one screen capture and its upload at
// a time, and the credential rotations that remote commands start. Destroying it stops their
// requests and waits for them (briefly: a stopped request ends within a tenth of a second).
//
// Each frame (KavlonApp::update, after hot reload), whether the Owner Center is open or not:
//
//   for each window capture among this frame's input events:     // tagged with a command id
//     remote.start_screenshot_upload(config, tag, std::make_shared<const ScreenImage>(...));
//   auto frame = remote.step(config, owner_center_open, input.now_steady);
//   if (frame.poll_error) WARN "remote management: {*frame.poll_error}"
//   if (frame.configuration) {            // this board's identity already merged in
//     KavlonApp::adopt it: unchanged, nothing happens; otherwise it is saved on a worker, and
//     then either taken on (INFO "applied remote configuration" revision=..., the runtime
//     rebuilt, the file's time recorded) or, when the save failed,
//     remote.reject_configuration(revision, top-level message) and WARN "failed to save remote
//     configuration: {error and causes}"
//   }
//   for (const auto& rotated : frame.rotated_credentials) {   // after the configuration
//     KavlonApp::adopt saves the applied configuration with the new token on a worker, when
//     remote.credential_belongs(config, rotated) still holds as its turn comes (else WARN that
//     a replacement credential was dropped, never the token itself), then hands the outcome to
//     remote.store_rotated_credential(config, rotated, <the save's outcome>): stored puts the
//     token in place (no rebuild), not_saved fails the command and keeps the old credential
//   }
//   for (const auto& a : frame.actions) switch (a.action) {   // in the order received
//     reload_runtime:  rebuild the runtime with a copy of the applied configuration
//     enter_test_mode: day offset 1;  exit_test_mode: day offset 0 and no test time of day
//     capture_screenshot: ask the toolkit to capture the window, tagged with a.command_id
//                      (at most one a frame, and only once the previous picture is uploaded)
//     rotate_credentials, restart_app, none: nothing (started or queued already)
//   }
//   if (remote.restart_due()) { INFO "remote restart acknowledged; exiting for service
//                               relaunch"; end the process with status 75 }
//
// step() records the results of the commands that finish at once itself (remote/commands.h),
// and those of finished uploads and failed rotations; a recorded result goes out with the next
// protocol-2 sync, which starts at once unless an early one already went within the last poll
// interval (a service that answers every sync with a command must not turn the interval into a
// loop of saves). A capture or rotation whose id is still pending when the service lists it
// again is not run twice and reports once.
//
// Screenshots go one at a time: a window picture is a few dozen megabytes while it is encoded,
// and a burst of capture commands must not hold one per command. Commands that arrive while a
// picture is taken or uploaded wait together for the next picture, which answers each of them
// with the one upload's result (the later command's capture stands for the earlier ones).
//
// Rotations go one at a time too, and a rotation lasts until its new token is saved: a service
// may revoke every older credential as it issues a new one, so a second request sent with the
// token being replaced (or a second new token) would leave the board holding a dead one. A
// rotate_credentials command that arrives while a rotation is under way joins it, and every
// command of a rotation is answered with its one outcome.
// Only the frame loop's thread may call these members; none blocks (store_rotated_credential
// only for its save) or logs.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"
#include "config/fields.h"
#include "remote/commands.h"
#include "remote/credential_rotation.h"
#include "remote/poll.h"
#include "remote/protocol.h"
#include "remote/received_config.h"
#include "remote/screenshot_upload.h"

namespace kavlon::remote {

// One command for the application to carry out.
struct RemoteAction {
  std::string command_id;
  CommandAction action = CommandAction::none;
};

// The connection a rotation was started on: the applied block's address, board id and token
// at the time. Secret (the token).
struct RemoteConnection {
  std::string service_url;
  std::string board_id;
  std::string board_token;
};

// A rotation's new token, for the frame loop to save (store_rotated_credential).
struct CredentialToSave {
  std::string command_id;  // the command that started the rotation (those that joined it share its outcome)
  RotatedCredential credential;  // secret
  RemoteConnection obtained_for;
};

// What became of a rotated credential.
enum class CredentialStore {
  stored,     // saved, and now in the applied configuration
  not_saved,  // the save failed: the command failed, the old credential stays
  // The owner removed or changed the connection while the rotation ran (remote management
  // off, or another service address, board id or credential): the new token belongs to a
  // connection the board no longer has, so it is neither saved nor reported.
  dropped,
};

// What the frame loop must do this frame, in this order.
struct RemoteFrame {
  std::vector<CredentialToSave> rotated_credentials;
  std::optional<std::string> poll_error;
  std::optional<ReceivedConfig> configuration;
  std::vector<RemoteAction> actions;
};

class RemoteManager {
 public:
  // Polls never come closer together than this, whatever `poll_seconds` says.
  static constexpr std::chrono::seconds kMinPollInterval{config::limits::poll_seconds.min};

  RemoteManager() = default;
  RemoteManager(const RemoteManager&) = delete;
  RemoteManager& operator=(const RemoteManager&) = delete;

  // The frame loop's call. Collects finished uploads and rotations, then, unless the Owner
  // Center (or the guided setup) is open, runs the poll cycle (tick), plans the received
  // commands and asks for the next screen capture when one is waiting and none is under way; a
  // capture_screenshot stays pending until its upload reports, a rotate_credentials starts a
  // rotation with the applied block's address and token, or joins the one under way (unless
  // that one's connection is gone from `applied`: it is then given up, its token being one the
  // frame loop would drop). A received configuration comes with this board's identity
  // (merge_remote_identity) and, when it does not say, this board's onboarding state.
  RemoteFrame step(const config::AppConfig& applied, bool owner_center_open,
                   std::chrono::steady_clock::time_point now);

  // The poll cycle under step(): collects the poll in flight (nullopt while it runs), or
  // starts one when remote management is on, the board id and token are not blank, and the
  // interval has passed since the last start, or a result was recorded since and no early
  // poll started within the last interval. Returns a finished poll: the good sync (commands
  // already acknowledged by an earlier result left out) or the failure text.
  std::optional<Result<RemoteSync>> tick(const config::AppConfig& applied, std::chrono::steady_clock::time_point now);

  // Queues a command's result for the next sync, which may then start early (see tick).
  void complete_command(std::string id, bool success, std::string result);
  // A received configuration that could not be saved: reported like a refused one.
  void reject_configuration(std::uint64_t revision, std::string reason);

  // Hands the captured window over to the capture asked for under `command_id` (the capture's
  // tag) and starts its upload with the applied block's address and token. Returns false,
  // starting nothing, for a tag with no capture asked for or an upload already running.
  bool start_screenshot_upload(const config::AppConfig& applied, std::string_view command_id,
                               std::shared_ptr<const ScreenImage> image);

  // False when the connection the rotation was started on is gone from `applied` (remote
  // management off, or another address, board id or token): its token is then to be dropped.
  bool credential_belongs(const config::AppConfig& applied, const CredentialToSave& rotated) const;

  // Saves `applied` with the rotated token through `save` (the configuration file's save, or
  // the outcome of one the frame loop ran on a worker) and, when that works, puts the token
  // into `applied`; either way the result is recorded for every command of the rotation
  // (remote/credential_rotation.h), and the rotation ends. A token that no longer belongs
  // (credential_belongs) is dropped first: nothing saved, nothing recorded.
  CredentialStore store_rotated_credential(config::AppConfig& applied, const CredentialToSave& rotated,
                                           const std::function<Result<void>(const config::AppConfig&)>& save);

  // True once a restart command was run, every queued result has been delivered, and no
  // screenshot (captured or not yet) or rotation (its token not yet saved) is still pending: a
  // restart never cuts an upload or loses a new credential.
  bool restart_due() const {
    return restart_acknowledged_ && pending_results_.empty() && !screenshot_ && waiting_screenshot_ids_.empty() &&
           !rotation_;
  }

  bool poll_in_flight() const { return poll_.active(); }
  const std::vector<CommandResult>& pending_results() const { return pending_results_; }
  const std::optional<Rejection>& rejection() const { return rejection_; }
  // Command ids of the captures under way or waiting for a picture, and of the rotation under
  // way (from its request until its token is saved, dropped or refused), in command order.
  std::vector<std::string> pending_screenshot_ids() const;
  std::vector<std::string> pending_rotation_ids() const;
  // Threads of the remote client's jobs not yet joined (a finished one until the next job starts).
  std::size_t threads() const { return jobs_.threads(); }

 private:
  // The one capture under way: asked of the window, then uploaded.
  struct ScreenshotJob {
    std::vector<std::string> ids;  // the commands it answers; the last one tags the capture and the upload
    Job<Result<std::string>> upload;  // not active until the picture arrives
  };
  // The one rotation under way: asked of the service, then saved by the frame loop.
  struct RotationJob {
    std::vector<std::string> ids;  // the commands it answers; the first started it
    Job<Result<RotatedCredential>> job;  // no longer active once the new token went to the frame loop
    RemoteConnection started_on;
  };

  std::optional<Result<RemoteSync>> collect();
  void collect_uploads();
  void collect_rotation(const config::AppConfig& applied, std::vector<CredentialToSave>& rotated);
  // Records one result for every command of the rotation under way, and ends it.
  void finish_rotation(bool success, const std::string& text);
  // Records what the command needs; a capture or rotation already pending under its id is
  // dropped without a trace.
  void run_command(const config::AppConfig& applied, RemoteCommand& command, RemoteFrame& frame);
  // Asks for the next picture when captures wait and none is under way.
  void start_next_capture(RemoteFrame& frame);
  void start_poll(const config::AppConfig& applied, std::chrono::steady_clock::time_point now);

  Job<Result<PollMessage>> poll_;
  std::vector<std::string> in_flight_result_ids_;
  std::vector<CommandResult> pending_results_;
  std::optional<Rejection> rejection_;
  std::optional<std::chrono::steady_clock::time_point> last_poll_;
  // A result was recorded since the last poll started.
  bool results_waiting_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_early_poll_;
  bool restart_acknowledged_ = false;
  std::optional<ScreenshotJob> screenshot_;
  std::vector<std::string> waiting_screenshot_ids_;  // in command order
  std::optional<RotationJob> rotation_;
  // Last, so that it is destroyed first: it stops every job and waits for it before the
  // receivers go.
  JobOwner jobs_;
};

}  // namespace kavlon::remote
