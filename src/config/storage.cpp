#include "config/storage.h"

#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_bytes.h"
#include "base/log.h"
#include "base/utf8.h"
#include "config/app_config.h"
#include "config/json_write.h"
#include "config/normalize.h"

namespace kavlon::config {
namespace fs = std::filesystem;
namespace {

// The configuration file's own name; "config.toml" when the path has none that is usable.
std::string config_file_name(const fs::path& config_path) {
  fs::path path = config_path;
  // "dir/config.toml/" still names config.toml, as it does for the file system.
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  const std::string name = path.filename().string();
  // A name that is not UTF-8 cannot be shown in messages; such a file gets the usual names.
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) {
    return "config.toml";
  }
  return name;
}

fs::path sibling(const fs::path& config_path, const std::string& name) {
  fs::path path = config_path;
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return path.parent_path() / name;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

// Replaces the last-good copy with `bytes` (a configuration file that loads cleanly) through
// its own temporary file, so a crash never leaves a torn fallback. Unchanged contents are not
// rewritten, sparing the board's flash storage at every hot reload.
void keep_as_last_good(const fs::path& config_path, std::string_view bytes) {
  const fs::path last_good = last_good_config_path(config_path);
  const FileRead current = read_whole_file(last_good);
  if (current.status == FileRead::Status::Ok && current.bytes == bytes) return;
  // A failure leaves the previous copy in place; loading and saving go on without it.
  (void)write_file_atomically(last_good, bytes);
}

}  // namespace

fs::path last_good_config_path(const fs::path& config_path) {
  return sibling(config_path, config_file_name(config_path) + ".last-good");
}

FileRead read_whole_file(const fs::path& path) {
  FileRead result;
  FileReadError error;
  auto bytes = load_file_bytes(path, error, kMaxConfigFileBytes);
  if (bytes) {
    result.status = FileRead::Status::Ok;
    result.bytes = std::move(*bytes);
    return result;
  }
  result.status = error.missing ? FileRead::Status::Missing : FileRead::Status::Failed;
  std::error_code ec;
  if (error.not_regular && !fs::is_directory(path, ec)) {
    // A FIFO, device or socket: refused unopened, since reading one could wait for ever or
    // never end. (A folder keeps the system's "Is a directory".)
    result.error = "not a regular file: " + path.string();
  } else if (error.too_large) {
    result.error = "file is larger than the " + std::to_string(kMaxConfigFileBytes >> 20) +
                   " MiB a configuration may hold: " + path.string();
  } else {
    result.error = std::move(error.message);
  }
  return result;
}

bool loads_cleanly(std::string_view bytes) {
  auto config = AppConfig::from_toml_bytes(bytes);
  if (!config) return false;
  normalize_quietly(*config);
  return config->validation_errors().empty();
}

Result<AppConfig> AppConfig::from_validated_toml(std::string_view bytes) {
  auto config = from_toml_bytes(bytes);
  if (!config) return config;
  config->normalize_runtime();
  const auto messages = config->validation_errors();
  if (!messages.empty()) {
    return make_error("configuration validation failed:\n" + join_lines(messages));
  }
  return config;
}

Result<AppConfig> AppConfig::load_or_default(const fs::path& path) {
  const FileRead file = read_whole_file(path);
  if (file.status == FileRead::Status::Missing) return AppConfig{};
  if (file.status == FileRead::Status::Failed) return make_error(file.error);

  auto loaded = from_validated_toml(file.bytes);
  if (loaded) {
    keep_as_last_good(path, file.bytes);
    return loaded;
  }

  const fs::path last_good_path = last_good_config_path(path);
  const FileRead last_good = read_whole_file(last_good_path);
  if (last_good.status != FileRead::Status::Ok) return loaded;
  auto rescued = from_validated_toml(last_good.bytes);
  if (!rescued) return loaded;
  log::error("kavlon::config", "configuration " + path.string() + " is invalid (" + loaded.error() +
                                   "); using last-known-good " + last_good_path.string());
  return rescued;
}

Result<void> AppConfig::save(const fs::path& path) const {
  const auto messages = validation_errors();
  if (!messages.empty()) return make_error("configuration is invalid:\n" + join_lines(messages));
  auto text = to_toml_pretty();
  if (!text) return make_error(text.error());

  const FileRead previous = read_whole_file(path);
  if (previous.status == FileRead::Status::Ok && loads_cleanly(previous.bytes)) {
    keep_as_last_good(path, previous.bytes);
  }
  return write_file_atomically(path, *text);
}

}  // namespace kavlon::config
