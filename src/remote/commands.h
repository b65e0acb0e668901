#pragma once
// The remote commands the board understands, what each asks of the application, and the
// result text the service gets for those that finish at once. Names match exactly.
//
//   "restart_app"         restart once its result is delivered        "Restart acknowledged; system service will relaunch"
//   "refresh_data"        rebuild the runtime from the applied config  "Display data reloaded"
//   "reload_display"      the same as "refresh_data"                   "Display data reloaded"
//   "enter_test_mode"     test day offset 1 (time of day unchanged)    "Test mode enabled with a one-day offset"
//   "exit_test_mode"      day offset 0, no test time of day            "Test mode disabled"
//   "capture_screenshot"  capture the window, upload it                (the upload's result, later)
//   "rotate_credentials"  obtain and save a new board token            (the rotation's result, later)
//   anything else         nothing                                      failure "Unknown command rejected"
//
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "remote/protocol.h"

namespace kavlon::remote {

enum class CommandAction {
  restart_app,
  reload_runtime,
  enter_test_mode,
  exit_test_mode,
  capture_screenshot,
  rotate_credentials,
  none,  // an unknown command: only its refusal is reported
};

struct CommandPlan {
  CommandAction action = CommandAction::none;
  // Recorded as soon as the command is run; absent for the two that report later.
  std::optional<CommandResult> result_now;
};

CommandPlan plan_command(const RemoteCommand& command);

}  // namespace kavlon::remote
