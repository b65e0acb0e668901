#include "remote/remote_manager.h"

#include <algorithm>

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

}  // namespace

RemoteFrame RemoteManager::step(const config::AppConfig& applied, bool owner_center_open,
                                std::chrono::steady_clock::time_point now) {
  RemoteFrame frame;
  collect_uploads();
  collect_rotations(frame.rotated_credentials);
  if (owner_center_open) return frame;
  auto outcome = tick(applied, now);
  if (!outcome) return frame;
  if (!*outcome) {
    frame.poll_error = outcome->error();
    return frame;
  }
  RemoteSync sync = std::move(*outcome).value();
  if (sync.configuration) {
    merge_remote_identity(applied.remote_management, sync.configuration->config.remote_management,
                          sync.configuration->revision);
    frame.configuration = std::move(sync.configuration);
  }
  for (auto& command : sync.commands) run_command(applied, command, frame);
  return frame;
}

void RemoteManager::run_command(const config::AppConfig& applied, RemoteCommand& command, RemoteFrame& frame) {
  CommandPlan plan = plan_command(command);
  const auto listed = [&](const auto& jobs) {
    return std::any_of(jobs.begin(), jobs.end(), [&](const auto& job) { return job.id == command.id; });
  };
  switch (plan.action) {
    case CommandAction::capture_screenshot:
      // The running capture reports under this id; a second one would report twice.
      if (listed(screenshots_)) return;
      screenshots_.push_back({command.id, std::nullopt});
      break;
    case CommandAction::rotate_credentials:
      if (listed(rotations_)) return;
      rotations_.push_back({command.id, start_credential_rotation(applied.remote_management, command.id),
                            {applied.remote_management.service_url, applied.remote_management.board_id,
                             applied.remote_management.board_token}});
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

bool RemoteManager::start_screenshot_upload(const config::AppConfig& applied, std::string_view command_id,
                                            std::shared_ptr<const ScreenImage> image) {
  auto job = std::find_if(screenshots_.begin(), screenshots_.end(),
                          [&](const ScreenshotJob& j) { return j.id == command_id; });
  if (job == screenshots_.end() || job->rx) return false;
  job->rx = remote::start_screenshot_upload(applied.remote_management, command_id, std::move(image));
  return true;
}

void RemoteManager::collect_uploads() {
  std::vector<CommandResult> finished;
  std::erase_if(screenshots_, [&](ScreenshotJob& job) {
    if (!job.rx) return false;
    auto message = job.rx->try_recv();
    if (!message) {
      if (message.error() != RecvError::Disconnected) return false;
      finished.push_back({job.id, false, "screenshot upload worker stopped unexpectedly"});
      return true;
    }
    if (*message) {
      finished.push_back({job.id, true, std::move(message->value())});
    } else {
      finished.push_back({job.id, false, message->error()});
    }
    return true;
  });
  for (auto& result : finished) complete_command(std::move(result.id), result.success, std::move(result.result));
}

void RemoteManager::collect_rotations(std::vector<CredentialToSave>& rotated) {
  std::vector<CommandResult> failed;
  std::erase_if(rotations_, [&](RotationJob& job) {
    auto message = job.rx.try_recv();
    if (!message) {
      if (message.error() != RecvError::Disconnected) return false;
      failed.push_back({job.id, false, "credential rotation worker stopped unexpectedly"});
      return true;
    }
    if (*message) {
      rotated.push_back({job.id, std::move(message->value()), std::move(job.started_on)});
    } else {
      failed.push_back({job.id, false, message->error()});
    }
    return true;
  });
  for (auto& result : failed) complete_command(std::move(result.id), result.success, std::move(result.result));
}

CredentialStore RemoteManager::store_rotated_credential(
    config::AppConfig& applied, const CredentialToSave& rotated,
    const std::function<Result<void>(const config::AppConfig&)>& save) {
  const auto& block = applied.remote_management;
  const RemoteConnection& started = rotated.obtained_for;
  // Comparing the credential too: pairing again with the same service may keep the board id
  // and hand out a new token, which the rotated one must not overwrite.
  if (!block.enabled || !same_service_address(block.service_url, started.service_url) ||
      block.board_id != started.board_id || block.board_token != started.board_token) {
    return CredentialStore::dropped;
  }
  CommandResult result = save_rotated_credential(applied, rotated.command_id, rotated.credential, save);
  const bool stored = result.success;
  complete_command(std::move(result.id), result.success, std::move(result.result));
  return stored ? CredentialStore::stored : CredentialStore::not_saved;
}

std::vector<std::string> RemoteManager::pending_screenshot_ids() const {
  std::vector<std::string> ids;
  for (const auto& job : screenshots_) ids.push_back(job.id);
  return ids;
}

std::vector<std::string> RemoteManager::pending_rotation_ids() const {
  std::vector<std::string> ids;
  for (const auto& job : rotations_) ids.push_back(job.id);
  return ids;
}

std::optional<Result<RemoteSync>> RemoteManager::tick(const config::AppConfig& applied,
                                                      std::chrono::steady_clock::time_point now) {
  if (rx_) {
    if (auto finished = collect()) return finished;
    if (rx_) return std::nullopt;  // still running
    // The worker ended without a message: a new poll may start in this same call.
  }
  const auto& remote = applied.remote_management;
  if (!remote.enabled || is_blank(remote.board_id) || is_blank(remote.board_token)) {
    return std::nullopt;
  }
  const std::uint64_t seconds =
      std::min(std::max<std::uint64_t>(remote.poll_seconds, kMinPollInterval.count()), kMaxPollSeconds);
  if (last_poll_ && now - *last_poll_ < std::chrono::seconds(seconds)) return std::nullopt;
  start_poll(applied, now);
  return std::nullopt;
}

void RemoteManager::start_poll(const config::AppConfig& applied, std::chrono::steady_clock::time_point now) {
  last_poll_ = now;
  in_flight_result_ids_.clear();
  for (const auto& result : pending_results_) in_flight_result_ids_.push_back(result.id);
  const auto& remote = applied.remote_management;
  if (remote.protocol_version <= 1) {
    rx_ = start_config_poll(config_poll_url(remote.service_url, remote.applied_revision), remote.board_token);
  } else {
    // Only the copy is made here; the JSON form is built on the worker.
    rx_ = start_device_sync(device_sync_url(remote.service_url), remote.board_token, applied, pending_results_,
                            rejection_);
  }
}

std::optional<Result<RemoteSync>> RemoteManager::collect() {
  auto message = rx_->try_recv();
  if (!message) {
    if (message.error() == RecvError::Disconnected) {
      rx_.reset();
      in_flight_result_ids_.clear();
    }
    return std::nullopt;
  }
  rx_.reset();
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
  last_poll_.reset();
}

void RemoteManager::reject_configuration(std::uint64_t revision, std::string reason) {
  rejection_ = Rejection{revision, std::move(reason)};
}

}  // namespace kavlon::remote
