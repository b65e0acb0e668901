#pragma once
// The configuration file as the running board keeps it: its path, the modification time this
// process last loaded or saved, and the loads and saves themselves. These run on a worker: a
// configuration with imported pictures reaches tens of megabytes, and parsing, validating and
// writing it took the clock away for seconds when the frame loop did it. The hot reload's look
// at the file's time is one stat, done on the frame loop; only a changed time starts a load.
//
// One job at a time, either a load or a save; the frame loop starts them (maybe_check,
// start_save) and collects each outcome once (poll). KavlonApp::adopt decides what an outcome
// means for the board. Because no look is taken while a job runs, and a save's outcome records
// the file's new time before the next look, the hot reload never loads what this process just
// wrote.
//
// Frame-loop thread only. The jobs belong to the JobOwner given, which must outlive this object;
// a save under way when the board ends is finished, never cut (the owner joins it).

#include <chrono>
#include <filesystem>
#include <optional>
#include <variant>

#include "base/jobs.h"
#include "base/result.h"
#include "config/app_config.h"

namespace kavlon::app {

using FileTime = std::filesystem::file_time_type;

// The file's modification time; none when its metadata cannot be read (no file). One stat.
std::optional<FileTime> read_mtime(const std::filesystem::path& path);

// A save's outcome: the configuration as handed in (moved through the worker, never copied) and
// whether AppConfig::save wrote it.
struct ConfigSaved {
  config::AppConfig config;
  Result<void> saved;             // the save's error text on failure
  std::optional<FileTime> mtime;  // the file's time right after a successful save
};

// The whole of a save job: AppConfig::save (validation, atomic write, last-good copy), then the
// file's new time. Blocking; any thread.
ConfigSaved save_config_file(config::AppConfig config, const std::filesystem::path& path);

// A load of the file whose time differed from the recorded one: that time, and the load
// (AppConfig::load_or_default, with its last-good fallback).
struct ConfigReloaded {
  std::optional<FileTime> mtime;
  Result<config::AppConfig> loaded;
};

class ConfigFile {
 public:
  // The hot reload looks at the file at most this often.
  static constexpr std::chrono::milliseconds kCheckInterval{750};

  using Outcome = std::variant<ConfigReloaded, ConfigSaved>;

  // `mtime`: the file's time as the configuration in use was loaded (read_mtime at start-up).
  ConfigFile(std::filesystem::path path, std::optional<FileTime> mtime, JobOwner& jobs,
             std::chrono::steady_clock::time_point now);

  const std::filesystem::path& path() const { return path_; }
  // The time as last loaded or saved by this process; none when the file did not exist then.
  const std::optional<FileTime>& mtime() const { return mtime_; }
  // No load or save is under way (one may be started).
  bool idle() const { return !load_.active() && !save_.active(); }

  // The hot reload's tick: when idle and kCheckInterval has passed since the last look, reads
  // the file's time (one stat, here) and, when it can be read and differs from the recorded
  // one, starts loading the file on a worker.
  void maybe_check(std::chrono::steady_clock::time_point now);
  // Starts saving `config` (save_config_file on a worker). Only when idle.
  void start_save(config::AppConfig config);

  // The outcome of the finished job, once; none while it runs and when nothing runs. The file
  // time is recorded before it is returned: a reload's (so a broken file is tried once per
  // change) and a successful save's.
  std::optional<Outcome> poll();

 private:
  std::filesystem::path path_;
  std::optional<FileTime> mtime_;
  JobOwner& jobs_;
  std::chrono::steady_clock::time_point last_check_;
  Job<Result<ConfigReloaded>> load_;
  Job<Result<ConfigSaved>> save_;
};

}  // namespace kavlon::app
