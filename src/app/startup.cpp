#include "app/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "config/storage.h"

namespace fs = std::filesystem;

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

// Environment values follow the system's white-space rule.
bool is_blank_env(std::string_view s) { return trim_ascii_white_space(s).empty(); }

bool entry_exists(const fs::path& p) {
  // Any entry whose metadata can be read counts.
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

std::string os_error(const std::error_code& ec) { return ec.message(); }

// Copies `from` to `to`, which does not exist yet (an entry made there meanwhile is replaced),
// through base/atomic_file.h: the new file is owner-only from its first byte, as it may come to
// hold the remote credential, and it appears whole or not at all, since a start cut short by a
// crash or a power loss must not leave a torn configuration that every later start would take
// for the owner's. Only a regular file within the configuration's size cap is copied: opening a
// FIFO would hold the start-up for ever.
bool copy_private(const fs::path& from, const fs::path& to, std::string& error) {
  config::FileRead source = config::read_whole_file(from);
  if (source.status != config::FileRead::Status::Ok) {
    error = source.status == config::FileRead::Status::Missing ? std::strerror(ENOENT) : std::move(source.error);
    return false;
  }
  const Result<void> written = write_file_atomically(to, source.bytes);
  if (!written) {
    error = written.error();
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> read_env_text(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::optional<fs::path> user_config_path() {
  if (auto v = read_env_text("KAVLON_USER_CONFIG"); v && !is_blank_env(*v)) return fs::path(*v);
  if (auto v = read_env_text("XDG_CONFIG_HOME"); v && !is_blank_env(*v)) return fs::path(*v) / "kavlon" / "config.toml";
  if (auto v = read_env_text("HOME"); v && !is_blank_env(*v)) return fs::path(*v) / ".config" / "kavlon" / "config.toml";
  return std::nullopt;
}

bool is_path_writable(const fs::path& path) {
  // Without O_NONBLOCK, opening a FIFO for writing waits for a reader, for ever if none comes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

fs::path resolve_writable_config_path(const fs::path& path) {
  if (path.filename() == "config.standard.toml") {
    const fs::path target = "config.toml";
    if (entry_exists(target)) return target;
    std::string error;
    // The copy follows the template's own permissions; a template holds no credential,
    // but once copied the file becomes the live configuration, so it starts owner-only.
    if (copy_private(path, target, error)) {
      log::info(kModule, "created writable local config " + target.string() + " from " + path.string());
      return target;
    }
    log::warn(kModule, "failed to create writable config " + target.string() + " from " + path.string() + ": " + error);
    return path;
  }

  if (!std::equal(path.begin(), path.end(), fs::path(kSystemConfigPath).begin(), fs::path(kSystemConfigPath).end()) ||
      is_path_writable(path)) {
    return path;
  }
  const auto user = user_config_path();
  if (!user) {
    log::warn(kModule, "config " + path.string() + " is not writable and no user config path could be resolved");
    return path;
  }
  if (entry_exists(*user)) {
    if (is_path_writable(*user)) {
      log::info(kModule, "system config is not writable; using existing user config " + user->string());
      return *user;
    }
    log::warn(kModule, "system config is not writable and user config " + user->string() + " is also not writable");
    return path;
  }
  const fs::path folder = user->parent_path();
  if (folder.empty()) {
    log::warn(kModule, "invalid user config path " + user->string());
    return path;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    log::warn(kModule, "failed to create user config directory " + folder.string() + ": " + os_error(ec));
    return path;
  }
  std::string error;
  if (!copy_private(path, *user, error)) {
    log::warn(kModule, "failed to copy system config " + path.string() + " to " + user->string() + ": " + error);
    return path;
  }
  log::info(kModule, "system config is not writable; copied to user config " + user->string());
  return *user;
}

std::optional<fs::path> executable_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

ConfigChoice choose_config_path() {
  ConfigChoice choice;
  const auto env_config = read_env_text("KAVLON_CONFIG");
  choice.from_env = env_config.has_value();

  std::optional<fs::path> found;
  if (env_config && entry_exists(*env_config)) found = fs::path(*env_config);
  if (!found && entry_exists("config.toml")) found = fs::path("config.toml");
  if (!found) {
    if (auto user = user_config_path(); user && entry_exists(*user)) found = *user;
  }
  if (!found && entry_exists(kSystemConfigPath)) found = fs::path(kSystemConfigPath);
  if (!found) {
    if (auto dir = executable_dir(); dir && entry_exists(*dir / "config.toml")) found = *dir / "config.toml";
  }
  if (!found && entry_exists("config.standard.toml")) found = fs::path("config.standard.toml");
  if (!found) found = fs::path("config.toml");

  choice.path = choice.from_env ? *found : resolve_writable_config_path(*found);
  return choice;
}

}  // namespace kavlon::app
