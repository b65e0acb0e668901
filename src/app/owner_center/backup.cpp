/*
 * Turns a working copy into TOML without its token, and pasted TOML into a setup: the text is
 * parsed, normalised, given this board's identity where the rule allows it and then validated. A
 * failed parse or validation comes back as one line of text.
 */
#include "app/owner_center/backup.h"

#include "remote/pairing.h"

namespace kavlon::owner {

Result<std::string> compute_backup_text(const config::AppConfig& working) {
  // The token is cleared on a clone, so the caller's working copy keeps it.
  config::AppConfig copy = working.clone();
  copy.remote_management.board_token.clear();
  return copy.to_toml();
}

Result<config::AppConfig> read_pasted_setup(std::string_view pasted, const config::RemoteManagementConfig& this_board,
                                            std::string_view applied_service_url) {
  auto read = config::AppConfig::from_toml_str(pasted);
  if (!read) return make_error("The pasted setup is not valid: " + read.error());
  config::AppConfig setup = std::move(read).value();
  setup.normalize_runtime();
  config::RemoteManagementConfig& rm = setup.remote_management;
  if (rm.board_token.empty() && remote::same_service_address(rm.service_url, applied_service_url)) {
    rm.board_id = this_board.board_id;
    rm.board_token = this_board.board_token;
    rm.applied_revision = this_board.applied_revision;
  }
  // Runs after the identity is filled in, so the checks see the setup exactly as it is returned.
  const std::vector<std::string> issues = setup.validation_errors();
  if (!issues.empty()) {
    std::string text = "Pasted setup has " + std::to_string(issues.size()) + " issue(s): ";
    for (std::size_t i = 0; i < issues.size(); ++i) text += (i > 0 ? "; " : "") + issues[i];
    return make_error(std::move(text));
  }
  return setup;
}

}  // namespace kavlon::owner
