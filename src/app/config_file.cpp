#include "app/config_file.h"

namespace kavlon::app {

std::optional<FileTime> read_mtime(const std::filesystem::path& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return t;
}

ConfigSaved save_config_file(config::AppConfig config, const std::filesystem::path& path) {
  Result<void> saved = config.save(path);
  std::optional<FileTime> mtime;
  if (saved) mtime = read_mtime(path);
  return ConfigSaved{std::move(config), std::move(saved), mtime};
}

ConfigFile::ConfigFile(std::filesystem::path path, std::optional<FileTime> mtime, JobOwner& jobs,
                       std::chrono::steady_clock::time_point now)
    : path_(std::move(path)), mtime_(mtime), jobs_(jobs), last_check_(now) {}

void ConfigFile::maybe_check(std::chrono::steady_clock::time_point now) {
  if (!idle() || now - last_check_ < kCheckInterval) return;
  last_check_ = now;
  const auto mtime = read_mtime(path_);
  if (!mtime || mtime == mtime_) return;
  load_ = jobs_.start("configuration load", [path = path_, mtime] {
    return ConfigReloaded{mtime, config::AppConfig::load_or_default(path)};
  });
}

void ConfigFile::start_save(config::AppConfig config) {
  save_ = jobs_.start("configuration save", [path = path_, config = std::move(config)]() mutable {
    return save_config_file(std::move(config), path);
  });
}

std::optional<ConfigFile::Outcome> ConfigFile::poll() {
  if (load_.active()) {
    auto got = load_.try_recv();
    if (!got && got.error() == RecvError::Empty) return std::nullopt;
    load_.reset();
    if (!got) return std::nullopt;  // cannot happen: a job always sends
    Result<ConfigReloaded>& message = got.value();
    if (!message) {
      // The job itself failed (no thread, an escaped exception): like a file that did not load,
      // tried again only once the file changes.
      return ConfigReloaded{mtime_, make_error(message.error())};
    }
    mtime_ = message.value().mtime;
    return std::move(message).value();
  }
  if (save_.active()) {
    auto got = save_.try_recv();
    if (!got && got.error() == RecvError::Empty) return std::nullopt;
    save_.reset();
    if (!got || !got.value()) {
      // The configuration went with the failed job; what was saved is unknown, so the time
      // stays as it was and the next look decides.
      return ConfigSaved{{}, make_error(got ? got.value().error() : "configuration save stopped unexpectedly"), {}};
    }
    ConfigSaved saved = std::move(got.value()).value();
    if (saved.saved) mtime_ = saved.mtime;
    return saved;
  }
  return std::nullopt;
}

}  // namespace kavlon::app
