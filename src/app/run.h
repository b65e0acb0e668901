#pragma once
// The board window: opens it, runs the frame loop until it is closed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/result.h"
#include "config/app_config.h"
#include "data/display_data.h"

namespace kavlon::app {

// Blocks until the window closes (0) or the application ends the program (its exit status:
// 75 after an acknowledged remote restart). The error names the window or GPU failure.
// `started` is when the program began: the start-up milestones in the debug log count from it.
Result<int> run(config::AppConfig config, std::filesystem::path config_path,
                std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

// The System Status window over the board for one frame (AppHooks::draw_status_window): placed
// by the program, with a finger-sized close button that clears *open. True when "Refresh data
// sources" was pressed.
bool draw_status_window(const config::AppConfig& config, const data::DisplayData* data, std::int32_t day_offset,
                        std::optional<std::chrono::nanoseconds> time_override, bool* open);

// The whole program: stop signals, logger, configuration choice, working directory, load,
// window. Returns the exit status (0 closed, 1 start-up error, 75 for a remote restart); the
// caller flushes the log and ends the process. After SIGTERM or SIGINT the frame loop ends as
// on a close and, once everything it owned has ended, the process ends by that signal; one
// that comes before the window opens (while a large configuration is read, say) ends the
// process by that signal at once, without waiting for the read.
int run_main();

// Notes SIGTERM and SIGINT for received_stop_signal instead of ending the process; a second one
// of either ends it at once by the signal's default action. Installed before SDL starts, which
// then leaves these two signals alone. Error: a handler could not be installed (naming the
// signal and the system's message); that signal keeps the action it had.
Result<void> install_stop_signals();
// The stop signal received (SIGTERM or SIGINT), 0 while none came. Any thread.
int received_stop_signal();

}  // namespace kavlon::app
