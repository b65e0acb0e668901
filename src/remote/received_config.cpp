/*
 * Turns a received JSON value into a checked configuration, then fits it to the board it is meant
 * for. decode_remote_config comes first and notes whether the onboarding field was sent. The other
 * two functions edit its result in place from the board's own settings.
 */
#include "remote/received_config.h"

#include <string>

#include "base/white_space.h"
#include "remote/config_from_json.h"
#include "remote/endpoints.h"
#include "remote/pairing.h"

namespace kavlon::remote {

Result<ReceivedConfig> decode_remote_config(std::uint64_t revision, nlohmann::json value) {
  // An object names it; an array gives it from its second element (the field's place) on.
  const bool gives_onboarding = value.is_object() ? value.contains("onboarding_completed")
                                                  : value.is_array() && value.size() >= 2;
  // The value is moved away here, so gives_onboarding has to be worked out before this call.
  auto read = config_from_json_value(std::move(value));
  if (!read) return make_error("remote configuration is invalid: " + read.error());
  config::AppConfig received = std::move(read).value();
  // Runs before validation, so the messages judge the normalised values.
  received.normalize_runtime();
  const auto messages = received.validation_errors();
  if (!messages.empty()) {
    std::string joined;
    for (const auto& message : messages) {
      if (!joined.empty()) joined += "; ";
      joined += message;
    }
    return make_error("remote configuration rejected: " + joined);
  }
  return ReceivedConfig{revision, std::move(received), gives_onboarding};
}

void keep_unsent_onboarding(const config::AppConfig& applied, ReceivedConfig& received) {
  if (!received.gives_onboarding) received.config.onboarding_completed = applied.onboarding_completed;
}

void merge_remote_identity(const config::RemoteManagementConfig& local, config::RemoteManagementConfig& received,
                           std::uint64_t revision) {
  // For example, a received token of 39 bytes makes this false and the local block stays.
  const bool moves_to_protocol_2 = local.protocol_version == 1 && received.protocol_version == 2 &&
                                   received.enabled && received.board_token.size() >= kMinProtocol2TokenBytes &&
                                   !is_blank(received.board_id) &&
                                   same_service_address(local.service_url, received.service_url);
  if (!moves_to_protocol_2) received = local;
  // Set after the copy above, which would otherwise bring back the local block's own revision.
  received.applied_revision = revision;
}

}  // namespace kavlon::remote
