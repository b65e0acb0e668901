#include "base/child_process.h"

#include "base/utf8.h"
#include "base/white_space.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace kavlon {
namespace {

// How often a blocking wait on a child's pipes looks at its stop token.
constexpr std::chrono::milliseconds kStopLookEvery{100};

std::string errno_text(int err) { return std::strerror(err); }

ExitStatus status_from_wait(int raw) {
  ExitStatus s;
  if (WIFSIGNALED(raw)) {
    s.signal = WTERMSIG(raw);
  } else if (WIFEXITED(raw)) {
    s.code = WEXITSTATUS(raw);
  }
  return s;
}

// Owns posix_spawn's helper objects for one call.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  bool actions_ok = false;
  bool attr_ok = false;
  SpawnSetup() {
    actions_ok = posix_spawn_file_actions_init(&actions) == 0;
    attr_ok = posix_spawnattr_init(&attr) == 0;
  }
  ~SpawnSetup() {
    if (actions_ok) posix_spawn_file_actions_destroy(&actions);
    if (attr_ok) posix_spawnattr_destroy(&attr);
  }
};

ssize_t read_retrying(int fd, char* buf, std::size_t len) {
  for (;;) {
    ssize_t n = ::read(fd, buf, len);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

std::string ExitStatus::describe() const {
  if (signal == 0) return std::to_string(code);
  std::string out = "signal " + std::to_string(signal);
  if (const char* abbrev = sigabbrev_np(signal)) out += std::string(" (SIG") + abbrev + ")";
  return out;
}

std::string compute_output_for_logs(std::string_view bytes) {
  // A few bytes beyond the limit, so that a character cut by the bound is not mistaken for a
  // broken one that would end the text in a replacement character.
  const std::string text = utf8_replace_invalid(bytes.substr(0, kProgramOutputForLogs + 4));
  return std::string(trim_white_space(utf8_prefix(trim_white_space(text), kProgramOutputForLogs)));
}

Result<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv, ChildOutput out, ChildOutput err,
                                         ChildGroup group) {
  if (argv.empty() || argv.front().empty()) return make_error("no program given");
  SpawnSetup setup;
  if (!setup.actions_ok || !setup.attr_ok) return make_error("could not prepare the program's start");

  UniqueFd out_read, out_write, err_read, err_write;
  auto make_pipe = [](UniqueFd& r, UniqueFd& w) -> Result<void> {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return make_error(errno_text(errno));
    r.reset(fds[0]);
    w.reset(fds[1]);
    return ok_result();
  };
  if (out == ChildOutput::Pipe) {
    if (auto made = make_pipe(out_read, out_write); !made) return make_error(made.error());
  }
  if (err == ChildOutput::Pipe) {
    if (auto made = make_pipe(err_read, err_write); !made) return make_error(made.error());
  }

  int rc = posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0) {
    rc = out_write ? posix_spawn_file_actions_adddup2(&setup.actions, out_write.get(), 1)
                   : posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (rc == 0) {
    rc = err_write ? posix_spawn_file_actions_adddup2(&setup.actions, err_write.get(), 2)
                   : posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The child starts with default signal handling and nothing blocked, whatever this process
  // ignores (a player started with SIGPIPE ignored would not end with its reader).
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&setup.attr, &all);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&setup.attr, &none);
  // A group of its own (group id = its pid), so that ending it reaches whatever it starts.
  if (rc == 0) rc = posix_spawnattr_setpgroup(&setup.attr, 0);
  if (rc == 0) {
    rc = posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  }
  if (rc != 0) return make_error(errno_text(rc));

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  rc = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
  if (rc != 0) return make_error(errno_text(rc));

  ChildProcess child;
  child.pid_ = pid;
  child.group_ = group;
  child.stdout_ = std::move(out_read);
  child.stderr_ = std::move(err_read);
  return child;  // the write ends close here: the child holds its own copies
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_),
      group_(other.group_),
      status_(other.status_),
      stdout_(std::move(other.stdout_)), stderr_(std::move(other.stderr_)) {
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0 && !status_) kill_and_wait();
    pid_ = other.pid_;
    group_ = other.group_;
    status_ = other.status_;
    stdout_ = std::move(other.stdout_);
    stderr_ = std::move(other.stderr_);
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !status_) kill_and_wait();
}

Result<std::optional<ExitStatus>> ChildProcess::try_wait() {
  if (status_) return std::optional<ExitStatus>(*status_);
  if (pid_ <= 0) return make_error("no child process");
  // WNOWAIT leaves the ended child a zombie, which keeps its group id from being reused while
  // the rest of the group is ended.
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return make_error(errno_text(errno));
  if (info.si_pid == 0) return std::optional<ExitStatus>();
  auto reaped = reap_ended();
  if (!reaped) return make_error(reaped.error());
  return std::optional<ExitStatus>(*reaped);
}

Result<ExitStatus> ChildProcess::wait() {
  if (status_) return *status_;
  if (pid_ <= 0) return make_error("no child process");
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return make_error(errno_text(errno));
  return reap_ended();
}

Result<ExitStatus> ChildProcess::reap_ended() {
  if (group_ == ChildGroup::EndsWithChild) (void)::kill(-pid_, SIGKILL);  // ESRCH: nothing left
  int raw = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &raw, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return make_error(errno_text(errno));
  status_ = status_from_wait(raw);
  return *status_;
}

KillOutcome ChildProcess::kill() {
  if (status_ || pid_ <= 0) return KillOutcome::AlreadyEnded;
  // Not yet reaped: the pid, and so the group id, is still ours (a zombie at worst), so the
  // signal cannot reach another process. The child itself too, should it have left its group.
  const bool group = ::kill(-pid_, SIGKILL) == 0;
  const bool child = ::kill(pid_, SIGKILL) == 0;
  return group || child ? KillOutcome::Signalled : KillOutcome::Failed;
}

void ChildProcess::kill_and_wait() {
  if (status_ || pid_ <= 0) return;
  kill();
  (void)wait();
}

namespace {
// Waits for `child` to end, looking every 5 ms, unless `stop` is asked or `deadline` passes first
// (`result` then says which, and the child is ended). Either way it is reaped and its status
// kept, so nothing is left behind. The error is why its state could not be read: then nothing
// is known of how it ended, and `result.status` must not be taken for its exit.
Result<void> finish_child(ChildProcess& child, std::chrono::steady_clock::time_point deadline,
                          const std::stop_token& stop, RunOutput& result) {
  Result<void> outcome = ok_result();
  while (!result.timed_out && !result.stopped) {
    auto status = child.try_wait();
    if (!status) {
      outcome = make_error(status.error());
      break;
    }
    if (*status) {
      result.status = **status;
      return outcome;
    }
    if (stop.stop_requested()) {
      result.stopped = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  child.kill();
  auto ended = child.wait();
  if (!ended) {
    if (outcome) outcome = make_error(ended.error());
    return outcome;
  }
  result.status = *ended;
  return outcome;
}
}  // namespace

Result<RunOutput> run_and_collect(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                                  OutputLimits limits, const std::stop_token& stop) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto spawned = ChildProcess::spawn(argv, ChildOutput::Pipe, ChildOutput::Pipe);
  if (!spawned) return make_error(spawned.error());
  ChildProcess& child = *spawned;
  UniqueFd fds[2] = {child.take_stdout(), child.take_stderr()};
  RunOutput result;
  std::string* sinks[2] = {&result.out, &result.err};
  const std::size_t caps[2] = {limits.out, limits.err};
  char buf[16384];

  while (fds[0] || fds[1]) {
    if (stop.stop_requested()) {
      result.stopped = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    // Once the program has ended, reaping it ends its group, so a grandchild holding the pipes
    // cannot keep this loop waiting for their end.
    if (auto ended = child.try_wait(); !ended) break;
    pollfd p[2];
    nfds_t n = 0;
    int which[2];
    for (int i = 0; i < 2; ++i) {
      if (!fds[i]) continue;
      p[n] = {fds[i].get(), POLLIN, 0};
      which[n++] = i;
    }
    int ready = ::poll(p, n, static_cast<int>(std::min<long long>(left.count(), kStopLookEvery.count())));
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;  // cannot watch the pipes any longer: fall through to the wait with its time-out
    }
    for (nfds_t k = 0; k < n; ++k) {
      if (p[k].revents == 0) continue;
      const int i = which[k];
      ssize_t got = read_retrying(fds[i].get(), buf, sizeof buf);
      if (got <= 0) {
        fds[i].reset();
        continue;
      }
      std::string& sink = *sinks[i];
      const std::size_t room = caps[i] > sink.size() ? caps[i] - sink.size() : 0;
      sink.append(buf, std::min<std::size_t>(room, static_cast<std::size_t>(got)));
    }
  }
  fds[0].reset();
  fds[1].reset();

  // Both streams closed; the program may still be running (or hold them open no longer).
  if (auto finished = finish_child(child, deadline, stop, result); !finished) return make_error(finished.error());
  return result;
}

Result<RunOutput> run_quietly(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                              const std::stop_token& stop) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto spawned = ChildProcess::spawn(argv);
  if (!spawned) return make_error(spawned.error());
  RunOutput result;
  if (auto finished = finish_child(*spawned, deadline, stop, result); !finished) return make_error(finished.error());
  return result;
}

std::size_t read_child_output(int fd, char* buf, std::size_t size, const std::stop_token& stop) {
  for (;;) {
    if (stop.stop_requested()) return 0;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(kStopLookEvery.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (ready == 0) continue;
    const ssize_t got = read_retrying(fd, buf, size);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
}

}  // namespace kavlon
