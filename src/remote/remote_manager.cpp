#include "remote/remote_manager.h"

#include <algorithm>
#include <utility>

#include "base/white_space.h"
#include "remote/endpoints.h"
#include "remote/pairing.h"

namespace kavlon::remote {
namespace {

// Keeps a huge `poll_seconds` from overflowing the clock's arithmetic (a century is never).
constexpr std::uint64_t kMaxPollSeconds = 100ull * 365 * 24 * 3600;

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

RemoteConnection connection_of(const config::RemoteManagementConfig& block) {
  return {block.service_url, block.board_id, block.board_token};
}

// Whether `applied` still talks to the service as `connection` did. Comparing the credential
// too: pairing again with the same service may keep the board id and hand out a new token,
// which a rotated one must not overwrite.
bool still_connected(const config::AppConfig& applied, const RemoteConnection& connection) {
  const auto& block = applied.remote_management;
  return block.enabled && same_service_address(block.service_url, connection.service_url) &&
         block.board_id == connection.board_id && block.board_token == connection.board_token;
}

}  // namespace

RemoteFrame RemoteManager::step(const config::AppConfig& applied, bool owner_center_open,
                                std::chrono::steady_clock::time_point now) {
  RemoteFrame frame;
  collect_uploads();
  collect_rotation(applied, frame.rotated_credentials);
  if (owner_center_open) return frame;
  auto outcome = tick(applied, now);
  if (!outcome || !*outcome) {
    if (outcome) frame.poll_error = outcome->error();
    start_next_capture(frame);
    return frame;
  }
  RemoteSync sync = std::move(*outcome).value();
  if (sync.configuration) {
    merge_remote_identity(applied.remote_management, sync.configuration->config.remote_management,
                          sync.configuration->revision);
    keep_unsent_onboarding(applied, *sync.configuration);
    frame.configuration = std::move(sync.configuration);
  }
  for (auto& command : sync.commands) run_command(applied, command, frame);
  start_next_capture(frame);
  return frame;
}

void RemoteManager::run_command(const config::AppConfig& applied, RemoteCommand& command, RemoteFrame& frame) {
  CommandPlan plan = plan_command(command);
  switch (plan.action) {
    case CommandAction::capture_screenshot:
      // The pending capture reports under this id; a second one would report twice.
      if ((screenshot_ && contains(screenshot_->ids, command.id)) || contains(waiting_screenshot_ids_, command.id)) return;
      // Asked of the window by start_next_capture, when its turn comes.
      waiting_screenshot_ids_.push_back(std::move(command.id));
      return;
    case CommandAction::rotate_credentials:
      // A rotation still running for a connection the board no longer has is given up: its
      // token would be dropped.
      if (rotation_ && !still_connected(applied, rotation_->started_on)) rotation_.reset();
      if (rotation_) {
        // The rotation under way reports under this id; a second one would report twice.
        if (contains(rotation_->ids, command.id)) return;
        // Its new token is the newest the service issued: the command shares its outcome.
        rotation_->ids.push_back(command.id);
      } else {
        rotation_ = RotationJob{{command.id},
                                start_credential_rotation(jobs_, applied.remote_management, command.id),
                                connection_of(applied.remote_management)};
      }
      break;
    case CommandAction::restart_app:
      restart_acknowledged_ = true;
      break;
    default:
      break;
  }
  if (plan.result_now) {
    complete_command(std::move(plan.result_now->id), plan.result_now->success, std::move(plan.result_now->result));
  }
  frame.actions.push_back({std::move(command.id), plan.action});
}

void RemoteManager::start_next_capture(RemoteFrame& frame) {
  if (screenshot_ || waiting_screenshot_ids_.empty()) return;
  screenshot_ = ScreenshotJob{std::exchange(waiting_screenshot_ids_, {}), {}};
  frame.actions.push_back({screenshot_->ids.back(), CommandAction::capture_screenshot});
}

bool RemoteManager::start_screenshot_upload(const config::AppConfig& applied, std::string_view command_id,
                                            std::shared_ptr<const ScreenImage> image) {
  if (!screenshot_ || screenshot_->ids.back() != command_id || screenshot_->upload.active()) return false;
  screenshot_->upload = remote::start_screenshot_upload(jobs_, applied.remote_management, command_id, std::move(image));
  return true;
}

void RemoteManager::collect_uploads() {
  if (!screenshot_ || !screenshot_->upload.active()) return;
  auto message = screenshot_->upload.try_recv();
  if (!message && message.error() != RecvError::Disconnected) return;
  // One picture answers every command it was taken for, in command order.
  const bool success = message && *message;
  const std::string text = !message ? "screenshot upload worker stopped unexpectedly"
                           : success ? std::move(message->value())
                                     : message->error();
  std::vector<std::string> ids = std::move(screenshot_->ids);
  screenshot_.reset();
  for (auto& id : ids) complete_command(std::move(id), success, text);
}

void RemoteManager::collect_rotation(const config::AppConfig& applied, std::vector<CredentialToSave>& rotated) {
  if (!rotation_) return;
  if (rotation_->job.active()) {
    auto message = rotation_->job.try_recv();
    if (!message) {
      if (message.error() == RecvError::Disconnected) {
        finish_rotation(false, "credential rotation worker stopped unexpectedly");
      }
      return;
    }
    rotation_->job.reset();
    if (!*message) {
      finish_rotation(false, message->error());
      return;
    }
    rotated.push_back({rotation_->ids.front(), std::move(message->value()), rotation_->started_on});
  }
  // The owner removed or changed the connection while the token was obtained: the frame loop
  // drops it unsaved and unreported (credential_belongs), and a rotate command for the new
  // connection must not join it.
  if (!still_connected(applied, rotation_->started_on)) rotation_.reset();
}

void RemoteManager::finish_rotation(bool success, const std::string& text) {
  std::vector<std::string> ids = std::move(rotation_->ids);
  rotation_.reset();
  for (auto& id : ids) complete_command(std::move(id), success, text);
}

CredentialStore RemoteManager::store_rotated_credential(
    config::AppConfig& applied, const CredentialToSave& rotated,
    const std::function<Result<void>(const config::AppConfig&)>& save) {
  // The rotation the token came of, when it is still the one under way.
  const bool current = rotation_ && !rotation_->job.active() && rotation_->ids.front() == rotated.command_id;
  if (!credential_belongs(applied, rotated)) {
    if (current) rotation_.reset();
    return CredentialStore::dropped;
  }
  CommandResult result = save_rotated_credential(applied, rotated.command_id, rotated.credential, save);
  const bool stored = result.success;
  if (current) {
    finish_rotation(result.success, result.result);
  } else {
    complete_command(std::move(result.id), result.success, std::move(result.result));
  }
  return stored ? CredentialStore::stored : CredentialStore::not_saved;
}

bool RemoteManager::credential_belongs(const config::AppConfig& applied, const CredentialToSave& rotated) const {
  return still_connected(applied, rotated.obtained_for);
}

std::vector<std::string> RemoteManager::pending_screenshot_ids() const {
  std::vector<std::string> ids;
  if (screenshot_) ids = screenshot_->ids;
  ids.insert(ids.end(), waiting_screenshot_ids_.begin(), waiting_screenshot_ids_.end());
  return ids;
}

std::vector<std::string> RemoteManager::pending_rotation_ids() const {
  return rotation_ ? rotation_->ids : std::vector<std::string>{};
}

std::optional<Result<RemoteSync>> RemoteManager::tick(const config::AppConfig& applied,
                                                      std::chrono::steady_clock::time_point now) {
  if (poll_.active()) {
    if (auto finished = collect()) return finished;
    if (poll_.active()) return std::nullopt;  // still running
    // The worker ended without a message: a new poll may start in this same call.
  }
  const auto& remote = applied.remote_management;
  if (!remote.enabled || is_blank(remote.board_id) || is_blank(remote.board_token)) {
    return std::nullopt;
  }
  const std::chrono::seconds interval(
      std::min(std::max<std::uint64_t>(remote.poll_seconds, kMinPollInterval.count()), kMaxPollSeconds));
  const bool due = !last_poll_ || now - *last_poll_ >= interval;
  // Results go out at once, but only once an interval: every reply may bring another command.
  const bool early = !due && results_waiting_ && (!last_early_poll_ || now - *last_early_poll_ >= interval);
  if (!due && !early) return std::nullopt;
  if (early) last_early_poll_ = now;
  start_poll(applied, now);
  return std::nullopt;
}

void RemoteManager::start_poll(const config::AppConfig& applied, std::chrono::steady_clock::time_point now) {
  last_poll_ = now;
  results_waiting_ = false;
  in_flight_result_ids_.clear();
  for (const auto& result : pending_results_) in_flight_result_ids_.push_back(result.id);
  const auto& remote = applied.remote_management;
  if (remote.protocol_version <= 1) {
    poll_ = start_config_poll(jobs_, config_poll_url(remote.service_url, remote.applied_revision), remote.board_token);
  } else {
    // Only the copy is made here; the JSON form is built on the worker.
    poll_ = start_device_sync(jobs_, device_sync_url(remote.service_url), remote.board_token, applied,
                              pending_results_, rejection_);
  }
}

std::optional<Result<RemoteSync>> RemoteManager::collect() {
  auto message = poll_.try_recv();
  if (!message) {
    if (message.error() == RecvError::Disconnected) {
      poll_.reset();
      in_flight_result_ids_.clear();
    }
    return std::nullopt;
  }
  poll_.reset();
  Result<PollMessage> outcome = std::move(message).value();
  if (!outcome) {
    // The worker itself failed (no thread, or an escaped exception): a failure without a
    // revision.
    in_flight_result_ids_.clear();
    return Result<RemoteSync>(make_error(outcome.error()));
  }
  if (auto* failure = std::get_if<RemotePollError>(&*outcome)) {
    // The results stay queued and go out again with the next sync.
    in_flight_result_ids_.clear();
    if (failure->rejected_revision) rejection_ = Rejection{*failure->rejected_revision, failure->message};
    return Result<RemoteSync>(make_error(std::move(failure->message)));
  }
  RemoteSync sync = std::get<RemoteSync>(std::move(*outcome));
  // A command whose result is still queued was run already, even when this very reply
  // acknowledges that result.
  std::erase_if(sync.commands, [&](const RemoteCommand& command) {
    return std::any_of(pending_results_.begin(), pending_results_.end(),
                       [&](const CommandResult& result) { return result.id == command.id; });
  });
  std::erase_if(pending_results_, [&](const CommandResult& result) { return contains(in_flight_result_ids_, result.id); });
  in_flight_result_ids_.clear();
  rejection_.reset();
  return Result<RemoteSync>(std::move(sync));
}

void RemoteManager::complete_command(std::string id, bool success, std::string result) {
  pending_results_.push_back({std::move(id), success, std::move(result)});
  results_waiting_ = true;
}

void RemoteManager::reject_configuration(std::uint64_t revision, std::string reason) {
  rejection_ = Rejection{revision, std::move(reason)};
}

}  // namespace kavlon::remote
