/*
 * Picks the file on disk that holds a day's data and keeps its parsed form between calls.
 * maybe_reload passes each call through gates, cheapest first: the switch, the 5-second throttle,
 * path resolution, stat, the modification time, and only then read and parse. date_, mtime_ and
 * value_ are updated together to describe the last attempt, so a missing or broken file is
 * remembered as a state just as a good one is. Failures leave value_ empty and go to the log;
 * nothing is reported to the caller.
 */
#include "data/dataset_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "base/iso_date.h"
#include "base/log.h"
#include "base/shown_value.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "data/hayomyom_dataset.h"
#include "data/override_files.h"
#include "data/status_line.h"

namespace kavlon::data {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kModule = "kavlon::data";

// Paths compare component by component, so "a//b" and "a/b/" equal "a/b".
std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& part : p) {
    std::string s = part.string();
    // A trailing slash yields an empty last element, which is dropped. "." is dropped too unless
    // it leads, so "a/./b" equals "a/b" while "./a" stays distinct from "a". ".." and symlinks are
    // not resolved.
    if (s.empty() || (s == "." && !out.empty())) continue;
    out.push_back(std::move(s));
  }
  return out;
}

void add_candidate(std::vector<fs::path>& list, fs::path candidate) {
  auto key = components(candidate);
  for (const auto& existing : list) {
    if (components(existing) == key) return;
  }
  list.push_back(std::move(candidate));
}

// An unset variable, invalid UTF-8 and a blank value all count as no folder. The result is a copy
// because getenv's storage may change with a later change to the environment.
std::optional<std::string> env_folder(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  std::string_view v(raw);
  if (!is_valid_utf8(v)) return std::nullopt;
  v = trim_white_space(v);
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

}  // namespace

std::optional<fs::path> resolve_dataset_file(const std::optional<fs::path>& config_dir, std::string_view configured_dir,
                                             std::string_view file_name, std::string_view label) {
  std::string_view dir = trim_white_space(configured_dir);
  if (dir.empty()) return std::nullopt;
  const fs::path folder{std::string(dir)};

  std::vector<fs::path> candidates;
  add_candidate(candidates, folder);
  // Joining a base with an absolute path gives just the absolute path, so an absolute folder has
  // no further candidates.
  if (!folder.is_absolute()) {
    if (config_dir && !config_dir->empty()) add_candidate(candidates, *config_dir / folder);
    if (auto v = env_folder("KAVLON_RESOURCE_DIR")) add_candidate(candidates, fs::path(*v) / folder);
    if (auto v = env_folder("KAVLON_CONFIG_DIR")) add_candidate(candidates, fs::path(*v) / folder);
    // The error_code overloads report failure without throwing; a base that cannot be determined
    // is simply left out.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec) add_candidate(candidates, cwd / folder);
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) add_candidate(candidates, exe.parent_path() / folder);
  }

  for (const auto& c : candidates) {
    fs::path p = c / std::string(file_name);
    struct stat st;
    // Any stat failure moves on to the next candidate, so an unreadable folder does not end the
    // search.
    if (::stat(p.c_str(), &st) == 0) {
      log::debug(kModule, "resolved " + std::string(label) + " path " + p.string() + " from configured dir '" +
                              shown_value(dir) + "'");
      return p;
    }
  }
  fs::path fallback = candidates.front() / std::string(file_name);
  log::debug(kModule, "using fallback " + std::string(label) + " path " + fallback.string() +
                          " (file not found in resolved candidates)");
  return fallback;
}

// Leaves checked_at_ alone, so the throttle keeps running. With mtime_ empty, a file that turns up
// later cannot compare equal and is read.
template <typename T>
void DailyFileCache<T>::clear_for(std::chrono::year_month_day today) {
  date_ = today;
  value_.reset();
  mtime_.reset();
}

template <typename T>
void DailyFileCache<T>::maybe_reload(UtcInstant now, std::chrono::year_month_day today, bool enabled,
                                     std::string_view configured_dir, const std::optional<fs::path>& config_dir) {
  if (!enabled) {
    clear_for(today);
    io_warning_.clear();
    return;
  }
  // After a look at 12:00:00, calls up to 12:00:04 return here and the one at 12:00:05 looks
  // again.
  if (date_ == today && checked_at_ && now - *checked_at_ < std::chrono::seconds(5)) return;
  checked_at_ = now;

  auto path = resolve_dataset_file(config_dir, configured_dir, format_iso_date(today) + ".toml", kind_.label);
  if (!path) {
    clear_for(today);
    io_warning_.clear();
    return;
  }
  const std::string shown = path->string();
  const std::string noun(kind_.noun);

  struct stat st;
  if (::stat(path->c_str(), &st) != 0) {
    // Saved first, since later calls may overwrite errno.
    int e = errno;
    clear_for(today);
    if (e == ENOENT) {
      io_warning_.clear();
      return;
    }
    std::string message = "failed stat " + noun + " " + shown + ": " + std::strerror(e);
    if (io_warning_.should_log(message)) log::warn(kModule, message);
    return;
  }
  std::optional<FileMtime> mtime = FileMtime{std::chrono::seconds(st.st_mtim.tv_sec) +
                                             std::chrono::nanoseconds(st.st_mtim.tv_nsec)};
  // A file that failed to parse also stops here, because its mtime_ was kept.
  if (date_ == today && mtime_ == mtime) return;

  date_ = today;
  mtime_ = mtime;
  FileReadError error;
  auto bytes = load_file_bytes(*path, error);
  if (!bytes) {
    value_.reset();
    // Unlike a parse failure, a read failure forgets the time, so the next check tries again even
    // if the file is unchanged.
    mtime_.reset();
    // The file can vanish between stat and read; that counts as missing, not as an error.
    if (error.missing) {
      io_warning_.clear();
      return;
    }
    std::string message = "failed reading " + noun + " " + shown + ": " + error.message;
    if (io_warning_.should_log(message)) log::warn(kModule, message);
    return;
  }
  io_warning_.clear();
  auto parsed = T::from_toml_bytes(*bytes);
  if (parsed) {
    value_ = std::move(parsed).value();
  } else {
    value_.reset();
    log::warn(kModule, "failed parsing " + noun + " " + shown + ": " + parsed.error());
  }
}

// The member bodies are visible only in this .cpp, so another T needs its own line here or it will
// not link.
template class DailyFileCache<DayOverrides>;
template class DailyFileCache<HayomYomDataset>;

}  // namespace kavlon::data
