#pragma once
// Choosing the configuration file at start-up. Reads KAVLON_CONFIG, KAVLON_USER_CONFIG,
// XDG_CONFIG_HOME and HOME; a variable that is unset or not valid UTF-8 counts as unset.
// Everything here logs and falls back: nothing before the load can stop the program.

#include <filesystem>
#include <optional>
#include <string>

namespace kavlon::app {

inline constexpr const char* kSystemConfigPath = "/etc/kavlon/config.toml";

// The per-user configuration file, or none when no variable names one.
std::optional<std::filesystem::path> user_config_path();

// True when the existing file can be opened for writing without creating or truncating it.
// Never waits: a FIFO that nobody reads is not writable.
bool is_path_writable(const std::filesystem::path& path);

// A template ("config.standard.toml") becomes "config.toml" in the working directory; a
// read-only system file becomes the per-user copy. Any other path comes back unchanged.
std::filesystem::path resolve_writable_config_path(const std::filesystem::path& path);

struct ConfigChoice {
  std::filesystem::path path;  // as chosen, for the log and for display
  bool from_env = false;       // KAVLON_CONFIG was set (to anything)
};

// The search order, then the writable-copy rules (skipped when KAVLON_CONFIG is set).
ConfigChoice choose_config_path();

// An environment variable's value; none when unset or not valid UTF-8.
std::optional<std::string> read_env_text(const char* name);

// The folder of the running executable, when it can be determined.
std::optional<std::filesystem::path> executable_dir();

}  // namespace kavlon::app
