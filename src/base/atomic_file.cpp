#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/unique_fd.h"

namespace kavlon {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kUniqueDigits = 16;
constexpr std::string_view kTempSuffix = ".tmp";
// EEXIST on a fresh random name means someone made that name on purpose; give up soon.
constexpr int kNameAttempts = 8;

std::string system_message(int error_number) { return std::strerror(error_number); }

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Makes the rename durable. Some file systems cannot flush a folder (EINVAL); the data itself
// is already on disk there, so that case is not an error.
int sync_folder(const fs::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  UniqueFd dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

std::uint64_t unique_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  // No entropy yet (early boot): still distinct within this process and from other processes.
  static std::atomic<std::uint64_t> counter{0};
  return (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) << 20) ^
         static_cast<std::uint64_t>(std::time(nullptr));
}

// What the process table says of one process.
struct ProcessStat {
  char state = '?';
  std::uint64_t start_ticks = 0;  // clock ticks from boot to its start
};

// Fields 3 (state) and 22 (start time) of /proc/{pid}/stat; none when it cannot be read.
std::optional<ProcessStat> read_process_stat(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  char buf[1024];
  ssize_t n;
  do {
    n = ::read(fd.get(), buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return std::nullopt;
  const std::string_view text(buf, static_cast<std::size_t>(n));
  // The command name (field 2) is in parentheses and may hold spaces and parentheses itself.
  const auto name_end = text.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(name_end + 1);
  ProcessStat stat;
  for (int field = 3; field <= 22; ++field) {
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    const auto end = std::min(rest.find(' '), rest.size());
    const std::string_view value = rest.substr(0, end);
    if (value.empty()) return std::nullopt;
    if (field == 3) stat.state = value[0];
    if (field == 22) {
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), stat.start_ticks);
      if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
    }
    rest.remove_prefix(end);
  }
  return stat;
}

// The writer a temporary file's name carries.
struct Writer {
  pid_t pid = 0;
  std::uint64_t start_ticks = 0;
};

// This process, or none when its start time cannot be read (its files then carry no writer).
std::optional<Writer> this_writer() {
  // Asked at each write, not remembered: a child forked after a write is another writer.
  const pid_t pid = ::getpid();
  const auto stat = read_process_stat(pid);
  if (!stat) return std::nullopt;
  return Writer{pid, stat->start_ticks};
}

enum class WriterState { Running, Ended, Unknown };

WriterState writer_state(const Writer& writer) {
  if (const auto stat = read_process_stat(writer.pid)) {
    // A zombie writes no more; a process started at another time only reuses the id.
    if (stat->state == 'Z' || stat->state == 'X' || stat->start_ticks != writer.start_ticks) return WriterState::Ended;
    return WriterState::Running;
  }
  // No process table to read (or not this process's to read): the id alone says whether it ended.
  if (::kill(writer.pid, 0) != 0 && errno == ESRCH) return WriterState::Ended;
  return WriterState::Unknown;
}

// ".{name}." : every temporary file of the target begins so.
std::string temp_prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

bool is_lower_hex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A decimal number of 1 to 20 digits without a leading zero.
template <typename N>
std::optional<N> parse_decimal(std::string_view s) {
  if (s.empty() || s.size() > 20 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  N value{};
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// Whose a file of the target's folder is: not a temporary file of this target at all, one of
// a named writer, or one whose name tells no writer.
struct TempKind {
  bool of_target = false;
  std::optional<Writer> writer;
};

TempKind temp_kind(std::string_view entry, std::string_view prefix) {
  if (!entry.starts_with(prefix)) return {};
  // ".{name}.tmp": the one fixed name of the earliest versions.
  if (entry.substr(prefix.size()) == kTempSuffix.substr(1)) return {true, std::nullopt};
  if (entry.size() < prefix.size() + kTempSuffix.size() || !entry.ends_with(kTempSuffix)) return {};
  std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - kTempSuffix.size());
  if (middle.size() < kUniqueDigits || !is_lower_hex(middle.substr(middle.size() - kUniqueDigits))) return {};
  if (middle.size() == kUniqueDigits) return {true, std::nullopt};
  middle.remove_suffix(kUniqueDigits);
  if (!middle.ends_with('-')) return {};
  middle.remove_suffix(1);
  const auto dash = middle.find('-');
  if (dash == std::string_view::npos) return {};
  const auto pid = parse_decimal<std::int64_t>(middle.substr(0, dash));
  const auto start = parse_decimal<std::uint64_t>(middle.substr(dash + 1));
  // pid 0 and negative ids would name process groups, not a process.
  if (!pid || *pid < 1 || *pid > std::numeric_limits<pid_t>::max() || !start) return {};
  return {true, Writer{static_cast<pid_t>(*pid), *start}};
}

// How a file whose writer cannot be told looked when this process first saw it so.
struct Sighting {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  std::chrono::steady_clock::time_point since;

  bool same_file_unchanged(const struct stat& st) const {
    return st.st_dev == device && st.st_ino == inode && st.st_size == size &&
           st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec &&
           st.st_ctim.tv_sec == changed.tv_sec && st.st_ctim.tv_nsec == changed.tv_nsec;
  }
};

// The age of such files has to be counted somewhere: their own times come from the wall clock,
// which a time server or an owner may set forward by hours. This process's own memory of them,
// on its steady clock, is the one age no clock change moves. It is shared by every thread that
// writes (the frame loop, the weather job), hence the lock; it holds only the unknown leftovers
// of each target, as last listed.
struct Sightings {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, Sighting>> by_target;  // folder/prefix -> name -> sighting
};

Sightings& sightings() {
  static Sightings s;
  return s;
}

}  // namespace

namespace detail {

void remove_leftover_temps(const fs::path& target, std::chrono::steady_clock::time_point now) {
  const fs::path folder = target.parent_path();
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  UniqueFd dir_fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0) return;
  DIR* dir = ::fdopendir(::dup(dir_fd.get()));
  if (dir == nullptr) return;
  const std::string prefix = temp_prefix(target);
  std::vector<std::pair<std::string, struct stat>> untold;
  while (const dirent* entry = ::readdir(dir)) {
    const TempKind kind = temp_kind(entry->d_name, prefix);
    if (!kind.of_target) continue;
    const WriterState state = kind.writer ? writer_state(*kind.writer) : WriterState::Unknown;
    if (state == WriterState::Running) continue;
    if (state == WriterState::Ended) {
      (void)::unlinkat(dir_fd.get(), entry->d_name, 0);
      continue;
    }
    struct stat st {};
    if (::fstatat(dir_fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) untold.emplace_back(entry->d_name, st);
  }
  ::closedir(dir);

  Sightings& all = sightings();
  const std::lock_guard lock(all.mutex);
  std::map<std::string, Sighting>& before = all.by_target[name + "/" + prefix];
  std::map<std::string, Sighting> after;
  for (const auto& [entry, st] : untold) {
    const auto seen = before.find(entry);
    if (seen != before.end() && seen->second.same_file_unchanged(st)) {
      if (now - seen->second.since >= kLeftoverTempAge) {
        (void)::unlinkat(dir_fd.get(), entry.c_str(), 0);
      } else {
        after.emplace(entry, seen->second);
      }
      continue;
    }
    after.emplace(entry, Sighting{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, now});
  }
  before = std::move(after);
}

}  // namespace detail

namespace {

// Creates a fresh temporary file for `target`; its path goes to `temp`.
UniqueFd create_temp(const fs::path& target, fs::path& temp, int& error) {
  std::string writer;
  if (const auto self = this_writer()) {
    writer = std::to_string(self->pid) + "-" + std::to_string(self->start_ticks) + "-";
  }
  const std::string prefix = temp_prefix(target) + writer;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(unique_bits()));
    temp = target.parent_path() / (prefix + digits + std::string(kTempSuffix));
    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() >= 0) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  return UniqueFd();
}

}  // namespace

Result<void> write_file_atomically(const fs::path& target, std::string_view bytes) {
  detail::remove_leftover_temps(target, std::chrono::steady_clock::now());

  fs::path temp;
  int create_error = 0;
  UniqueFd file = create_temp(target, temp, create_error);
  if (file.get() < 0) return make_error(system_message(create_error));

  const auto fail = [&](int err) -> Result<void> {
    ::unlink(temp.c_str());
    return make_error(system_message(err));
  };
  // The umask can only take bits away, but say 0600 outright before any byte is written.
  if (::fchmod(file.get(), 0600) != 0) return fail(errno);
  if (int err = write_all(file.get(), bytes)) return fail(err);
  if (::fsync(file.get()) != 0) return fail(errno);
  if (int err = file.close_checked()) return fail(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  // The new content is in place from here on; a caller told otherwise would think the old file
  // still stands. Only a power loss before the folder reaches the disk could bring it back.
  if (int err = sync_folder(target.parent_path())) {
    log::warn("kavlon::base", "replaced file's folder could not be flushed to disk",
              {{"file", target.string()}, {"error", system_message(err)}});
  }
  return ok_result();
}

}  // namespace kavlon
