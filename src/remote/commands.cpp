/*
 * Maps a command name to an action and, where the outcome is already settled, the result to send
 * back. It runs nothing itself. Names are compared exactly, so "Restart_App" falls through to the
 * refusal at the end.
 */
#include "remote/commands.h"

namespace kavlon::remote {

CommandPlan plan_command(const RemoteCommand& command) {
  const auto now = [&](CommandAction action, bool success, std::string_view text) {
    return CommandPlan{action, CommandResult{command.id, success, std::string(text)}};
  };
  const std::string_view name = command.command;
  if (name == "restart_app") return now(CommandAction::restart_app, true, "Restart acknowledged; system service will relaunch");
  if (name == "refresh_data" || name == "reload_display") return now(CommandAction::reload_runtime, true, "Display data reloaded");
  if (name == "enter_test_mode") return now(CommandAction::enter_test_mode, true, "Test mode enabled with a one-day offset");
  if (name == "exit_test_mode") return now(CommandAction::exit_test_mode, true, "Test mode disabled");
  // No result yet: a text here would report success before the work had been done.
  if (name == "capture_screenshot") return {CommandAction::capture_screenshot, std::nullopt};
  if (name == "rotate_credentials") return {CommandAction::rotate_credentials, std::nullopt};
  return now(CommandAction::none, false, "Unknown command rejected");
}

}  // namespace kavlon::remote
