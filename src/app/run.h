#pragma once
// The board window: opens it, runs the frame loop until it is closed.

#include <chrono>
#include <filesystem>

#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::app {

// Blocks until the window closes (0) or the application ends the program (its exit status:
// 75 after an acknowledged remote restart). The error names the window or GPU failure.
// `started` is when the program began: the start-up milestones in the debug log count from it.
Result<int> run(config::AppConfig config, std::filesystem::path config_path,
                std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

// The whole program after the logger: configuration choice, working directory, load, window.
// Returns the exit status (0 closed, 1 start-up error, 75 for a remote restart); the caller
// flushes the log and ends the process.
int run_main();

}  // namespace kavlon::app
