#pragma once
// RemoteManager: the remote client's state across frames. The frame loop calls step() once a
// frame and carries out what it returns; everything that waits on the network runs on a
// worker (remote/poll.h), one poll at a time.
//
// Each frame (KavlonApp::update, after hot reload):
//
//   auto frame = remote.step(config, owner_center_open, input.now_steady);
//   if (frame.poll_error) WARN "remote management: {*frame.poll_error}"
//   if (frame.configuration) {            // this board's identity already merged in
//     save it; on failure remote.reject_configuration(revision, top-level message) and WARN
//     "failed to save remote configuration: {error and causes}"; on success INFO "applied
//     remote configuration" revision=..., record the file's mtime, rebuild the runtime with
//     it, re-create the Owner Center state
//   }
//   for (const auto& a : frame.actions) switch (a.action) {   // in the order received
//     reload_runtime:  rebuild the runtime with a copy of the applied configuration
//     enter_test_mode: day offset 1;  exit_test_mode: day offset 0 and no test time of day
//     capture_screenshot, rotate_credentials: see Remote management II
//     restart_app, none: nothing (their results are already queued)
//   }
//   if (remote.restart_due()) { INFO "remote restart acknowledged; exiting for service
//                               relaunch"; end the process with status 75 }   // every frame
//
// step() records the results of the commands that finish at once itself (remote/commands.h);
// a recorded result makes the next poll start at once and goes out with the next protocol-2
// sync. Only the frame loop's thread may call these members; none blocks or logs.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/result.h"
#include "config/app_config.h"
#include "remote/commands.h"
#include "remote/poll.h"
#include "remote/protocol.h"
#include "remote/received_config.h"

namespace kavlon::remote {

// One command for the application to carry out.
struct RemoteAction {
  std::string command_id;
  CommandAction action = CommandAction::none;
};

// What the frame loop must do this frame, in this order.
struct RemoteFrame {
  std::optional<std::string> poll_error;
  std::optional<ReceivedConfig> configuration;
  std::vector<RemoteAction> actions;
};

class RemoteManager {
 public:
  // Polls never come closer together than this, whatever `poll_seconds` says.
  static constexpr std::chrono::seconds kMinPollInterval{15};

  // The frame loop's call. While the Owner Center (or the guided setup) is open nothing is
  // polled or collected and the frame is empty.
  RemoteFrame step(const config::AppConfig& applied, bool owner_center_open,
                   std::chrono::steady_clock::time_point now);

  // The poll cycle under step(): collects the poll in flight (nullopt while it runs), or
  // starts one when remote management is on, the board id and token are not blank, and the
  // interval has passed since the last start (or a result was recorded since). Returns a
  // finished poll: the good sync (commands already acknowledged by an earlier result left
  // out) or the failure text.
  std::optional<Result<RemoteSync>> tick(const config::AppConfig& applied, std::chrono::steady_clock::time_point now);

  // Queues a command's result for the next sync and makes the next poll due at once.
  void complete_command(std::string id, bool success, std::string result);
  // A received configuration that could not be saved: reported like a refused one.
  void reject_configuration(std::uint64_t revision, std::string reason);

  // True once a restart command was run and every queued result has been delivered.
  // FIXME: also wait for screenshot uploads and credential rotations once they run here.
  bool restart_due() const { return restart_acknowledged_ && pending_results_.empty(); }

  bool poll_in_flight() const { return rx_.has_value(); }
  const std::vector<CommandResult>& pending_results() const { return pending_results_; }
  const std::optional<Rejection>& rejection() const { return rejection_; }

 private:
  std::optional<Result<RemoteSync>> collect();
  void start_poll(const config::AppConfig& applied, std::chrono::steady_clock::time_point now);

  std::optional<Receiver<Result<PollMessage>>> rx_;
  std::vector<std::string> in_flight_result_ids_;
  std::vector<CommandResult> pending_results_;
  std::optional<Rejection> rejection_;
  std::optional<std::chrono::steady_clock::time_point> last_poll_;
  bool restart_acknowledged_ = false;
};

}  // namespace kavlon::remote
