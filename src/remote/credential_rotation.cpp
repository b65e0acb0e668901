/*
 * Replaces the board's token in two separate stages. A worker posts the request and turns the
 * reply into a RotatedCredential or an error text; later the caller hands that credential to the
 * save stage, which writes a configuration holding it before the one in memory changes. The stages
 * share no state, so a rotation that fails in the first leaves the applied configuration
 * untouched.
 */
#include "remote/credential_rotation.h"

#include "remote/endpoints.h"
#include "remote/received_config.h"

namespace kavlon::remote {

Result<RotatedCredential> run_credential_rotation(const std::string& url, const std::string& token,
                                                  std::stop_token stop) {
  auto response = send_companion_request(
      Endpoint::credential_rotation, companion_request(Endpoint::credential_rotation, url, token, {}, {}, std::move(stop)));
  if (!response) return make_error(response.error());
  auto reply = read_credential_rotation_response(response->body);
  if (!reply) return make_error(reply_failure_text(Endpoint::credential_rotation, reply.error()));
  // The limit is inclusive: a token of exactly kMinProtocol2TokenBytes bytes passes, one byte less
  // ends the rotation here, before anything is saved.
  if (reply->board_token.size() < kMinProtocol2TokenBytes) {
    return make_error("credential rotation returned an invalid token");
  }
  return RotatedCredential{std::move(reply->board_token)};
}

Job<Result<RotatedCredential>> start_credential_rotation(JobOwner& jobs, const config::RemoteManagementConfig& remote,
                                                         std::string_view command_id) {
  // The address is built and the token copied before this returns, because `remote` and
  // `command_id` are only borrowed and the job may run after they are gone.
  return jobs.start("credential rotation", [url = credential_rotation_url(remote.service_url, command_id),
                                            token = remote.board_token](std::stop_token stop) {
    return run_credential_rotation(url, token, std::move(stop));
  });
}

config::AppConfig compute_config_with_credential(const config::AppConfig& applied, const RotatedCredential& rotated) {
  config::AppConfig out = applied;
  out.remote_management.board_token = rotated.board_token;
  return out;
}

CommandResult compute_credential_save_result(std::string command_id, const Result<void>& saved) {
  if (!saved) return {std::move(command_id), false, "failed to persist replacement credential: " + saved.error()};
  return {std::move(command_id), true, "Replacement credential persisted; previous credentials revoked"};
}

CommandResult save_rotated_credential(config::AppConfig& applied, std::string command_id,
                                      const RotatedCredential& rotated,
                                      const std::function<Result<void>(const config::AppConfig&)>& save) {
  // The save gets a separate copy, so a failure leaves `applied` with the old token, still
  // matching what it held before.
  const Result<void> saved = save(compute_config_with_credential(applied, rotated));
  if (saved) applied.remote_management.board_token = rotated.board_token;
  return compute_credential_save_result(std::move(command_id), saved);
}

}  // namespace kavlon::remote
