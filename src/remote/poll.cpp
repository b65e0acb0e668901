/*
 * Runs one exchange with the service and folds each outcome into a PollMessage: RemoteSync for a
 * good poll, RemotePollError for a failed one. Both protocols take the same path: send, read the
 * reply record, then decode the configuration it carries, stopping at the first failure. The
 * start_ functions move their arguments into the job, so a running poll shares no data with the
 * caller.
 */
#include "remote/poll.h"

#include "config/json_write.h"
#include "remote/endpoints.h"

namespace kavlon::remote {

PollMessage run_config_poll(const std::string& url, const std::string& token, std::stop_token stop) {
  auto response = send_companion_request(Endpoint::config_poll,
                                         companion_request(Endpoint::config_poll, url, token, {}, {}, std::move(stop)));
  if (!response) return RemotePollError{std::nullopt, response.error()};
  // Has to come before the reader, because a 204 reply has no body and empty text is not valid
  // JSON. The empty RemoteSync counts as a good poll, with no commands and no configuration.
  if (response->status == 204) return RemoteSync{};
  auto reply = read_remote_config_response(response->body);
  if (!reply) return RemotePollError{std::nullopt, reply_failure_text(Endpoint::config_poll, reply.error())};
  // Protocol 1 has no way to report a refusal: the error is only returned.
  auto received = decode_remote_config(reply->revision, std::move(reply->config));
  if (!received) return RemotePollError{std::nullopt, received.error()};
  return RemoteSync{{}, std::move(received).value()};
}

PollMessage run_device_sync(const std::string& url, const std::string& token, config::AppConfig applied,
                            std::vector<CommandResult> results, std::optional<Rejection> rejection,
                            std::stop_token stop) {
  V2SyncRequest request;
  // The revision and the JSON form come from the same `applied` copy, so the service cannot be
  // told one revision and shown the settings of another.
  request.applied_revision = applied.remote_management.applied_revision;
  request.bootstrap_config = config::to_json_value(applied);
  request.command_results = std::move(results);
  // Revision and reason are set together or not at all.
  if (rejection) {
    request.rejected_revision = rejection->revision;
    request.rejection_reason = std::move(rejection->reason);
  }
  std::string body = config::to_json_text(to_json_value(std::move(request)));
  auto response = send_companion_request(
      Endpoint::device_sync,
      companion_request(Endpoint::device_sync, url, token, std::move(body), "application/json", std::move(stop)));
  if (!response) return RemotePollError{std::nullopt, response.error()};
  auto reply = read_v2_sync_response(response->body);
  if (!reply) return RemotePollError{std::nullopt, reply_failure_text(Endpoint::device_sync, reply.error())};
  // A reply without a configuration is still a good poll, and its commands are passed on.
  if (!reply->config) return RemoteSync{std::move(reply->commands), std::nullopt};
  // Kept for the refusal below: if revision 7 cannot be decoded, the error carries 7, the number a
  // Rejection needs for a later sync. The earlier failures carry none, as no configuration was
  // refused.
  const std::uint64_t revision = reply->config->revision;
  auto received = decode_remote_config(revision, std::move(reply->config->value));
  // A refused configuration drops the reply's commands: they are not run.
  if (!received) return RemotePollError{revision, received.error()};
  return RemoteSync{std::move(reply->commands), std::move(received).value()};
}

Job<Result<PollMessage>> start_config_poll(JobOwner& jobs, std::string url, std::string token) {
  return jobs.start("remote configuration poll", [url = std::move(url), token = std::move(token)](std::stop_token stop) {
    return run_config_poll(url, token, std::move(stop));
  });
}

Job<Result<PollMessage>> start_device_sync(JobOwner& jobs, std::string url, std::string token,
                                           config::AppConfig applied, std::vector<CommandResult> results,
                                           std::optional<Rejection> rejection) {
  // `mutable` lets the body move the captured configuration, results and rejection out instead of
  // copying them. They are spent after one call, so the job body must not be run twice.
  return jobs.start("remote sync", [url = std::move(url), token = std::move(token), applied = std::move(applied),
                                    results = std::move(results),
                                    rejection = std::move(rejection)](std::stop_token stop) mutable {
    return run_device_sync(url, token, std::move(applied), std::move(results), std::move(rejection), std::move(stop));
  });
}

}  // namespace kavlon::remote
