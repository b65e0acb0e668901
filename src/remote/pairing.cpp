#include "remote/pairing.h"

#include "base/worker.h"
#include "config/json_write.h"
#include "remote/endpoints.h"

namespace kavlon::remote {

bool same_service_address(std::string_view a, std::string_view b) { return service_base(a) == service_base(b); }

config::AppConfig compute_pairing_config(config::AppConfig working, std::string_view applied_service_url) {
  if (!same_service_address(working.remote_management.service_url, applied_service_url)) {
    working.remote_management.board_token.clear();
  }
  return working;
}

Result<PairingResult> run_pairing(const config::AppConfig& config) {
  const auto& block = config.remote_management;
  const Endpoint endpoint = block.protocol_version > 1 ? Endpoint::pairing_v2 : Endpoint::pairing_v1;
  PairingRequest request;
  request.board_id = block.board_id;
  request.display_name = block.display_name;
  request.config = config::to_json_value(config);
  std::string body = config::to_json_text(to_json_value(std::move(request)));
  auto response = send_companion_request(
      endpoint, companion_request(endpoint, pairing_url(block.service_url, block.protocol_version), block.board_token,
                                  std::move(body), "application/json"));
  if (!response) return make_error(response.error());
  auto reply = read_pairing_result(response->body);
  if (!reply) return make_error(reply_failure_text(endpoint, reply.error()));
  return reply;
}

Receiver<Result<PairingResult>> start_pairing(config::AppConfig working, std::string_view applied_service_url) {
  // The JSON form is built on the worker: a configuration with imported pictures is large.
  return start_job("pairing request", [config = compute_pairing_config(std::move(working), applied_service_url)] {
    return run_pairing(config);
  });
}

std::string companion_app_address(std::string_view service_url) {
  while (service_url.ends_with('/')) service_url.remove_suffix(1);
  return std::string(service_url) + "/companion/";
}

std::string compute_pairing_code_status(const PairingResult& result, std::string_view service_url) {
  return "PAIRING CODE: " + result.pairing_code + "\nOpen " + companion_app_address(service_url) +
         " on the owner's phone. Select Save & Apply on this display after the owner pairs. This code expires at " +
         result.expires_at + ".";
}

std::optional<std::string> poll_pairing(Receiver<Result<PairingResult>>& rx, config::RemoteManagementConfig& working) {
  auto message = rx.try_recv();
  if (!message) {
    if (message.error() == RecvError::Disconnected) return std::string(kPairingInterruptedStatus);
    return std::nullopt;
  }
  if (!*message) return "Pairing failed: " + message->error();
  PairingResult& result = message->value();
  working.enabled = true;
  working.board_id = std::move(result.board_id);
  working.board_token = std::move(result.board_token);
  working.applied_revision = 0;
  return compute_pairing_code_status(result, working.service_url);
}

}  // namespace kavlon::remote
