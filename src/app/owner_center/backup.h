#pragma once
// Backup and transfer of a board's setup as TOML text: what "Copy complete configuration"
// puts on the clipboard and how a pasted text becomes the working copy.
//
// The credential never travels: the copied text carries an empty `board_token`, and a pasted
// setup without a token keeps this board's own identity (`board_id`, `board_token`,
// `applied_revision`), so restoring a backup on another board cannot make two boards one. It
// keeps it only while the pasted setup talks to the service this board is applied to (the
// pairing rule, remote::same_service_address): a setup naming another service carries no
// credential, so the next sync cannot hand this board's token to it. A backup written before
// this rule, with a token in it, loads as it is. Pure; any thread.

#include <string>
#include <string_view>

#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::owner {

// The working copy's compact TOML with `remote_management.board_token` emptied; its own
// `timezone` (the time-zone field is not folded in). The error is the writer's.
Result<std::string> compute_backup_text(const config::AppConfig& working);

// The pasted text read, normalised, given `this_board`'s identity when it carries no token and
// its service address is `applied_service_url` (the applied configuration's), and validated. The error is the status line owners read: "The pasted setup is not valid:
// {reader's error}" or "Pasted setup has {n} issue(s): {messages joined by "; "}".
Result<config::AppConfig> read_pasted_setup(std::string_view pasted, const config::RemoteManagementConfig& this_board,
                                            std::string_view applied_service_url);

}  // namespace kavlon::owner
