#pragma once
// Child processes started from an argument vector (never through a shell), for the outside
// programs of the live stream (ffmpeg, yt-dlp, the external players).
//
// - The program is searched on PATH (posix_spawnp); argv[0] is the name searched for.
// - Standard input is always /dev/null; standard output and error are /dev/null or a pipe.
// - Pipes are close-on-exec, so a child started on another thread never inherits the ends of
//   this one's pipes (which would keep a reader from ever seeing the end of the output).
// - A child is reaped at most once: after a wait has collected it, kill() sends nothing, so a
//   pid that the system may have given to another process is never signalled.
// - EINTR is retried everywhere.
// A ChildProcess belongs to one thread at a time (move it to hand it over). Destroying one whose
// child has not been reaped kills the child and waits for it, so nothing is left behind.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/unique_fd.h"

namespace kavlon {

// How a child ended: an exit code, or the signal that ended it.
struct ExitStatus {
  int code = 0;    // meaningful when signal == 0
  int signal = 0;  // non-zero: ended by this signal
  bool success() const { return signal == 0 && code == 0; }
  // "1" for an exit code, "signal 9 (SIGKILL)" for a signal.
  std::string describe() const;
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

enum class ChildOutput { Null, Pipe };

enum class KillOutcome {
  Signalled,     // SIGKILL was sent to the running child
  AlreadyEnded,  // the child had already been reaped: nothing was sent
  Failed,        // kill(2) refused (errno text in the log of the caller, if it cares)
};

class ChildProcess {
 public:
  // Starts argv[0] (searched on PATH) with the whole vector as its arguments. The error is the
  // system's text for the failure ("No such file or directory" when the program is missing).
  static Result<ChildProcess> spawn(const std::vector<std::string>& argv, ChildOutput out = ChildOutput::Null,
                                    ChildOutput err = ChildOutput::Null);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The read ends of the pipes (empty when not piped or already taken). The caller then owns them.
  UniqueFd take_stdout() { return std::move(stdout_); }
  UniqueFd take_stderr() { return std::move(stderr_); }

  // Never blocks: the exit status once the child has ended (remembered after the first time),
  // nullopt while it runs.
  Result<std::optional<ExitStatus>> try_wait();
  // Blocks until the child has ended.
  Result<ExitStatus> wait();
  // SIGKILL, unless the child has already been reaped.
  KillOutcome kill();
  // Kills (unless reaped) and waits. Never fails visibly: used on every way out.
  void kill_and_wait();
  // Lets the child run on unwatched: it is neither killed nor reaped by this object any more.
  void abandon() { pid_ = -1; }

 private:
  ChildProcess() = default;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;  // set once reaped
  UniqueFd stdout_;
  UniqueFd stderr_;
};

// What a program that ran to its end wrote, read from both pipes together (one of them full
// would otherwise stall the child forever while the other is being waited on).
struct RunOutput {
  ExitStatus status;
  std::string out;
  std::string err;
  bool timed_out = false;  // killed at the time-out; status is then the kill's
};

// Runs a program to its end, collecting standard output and error, and kills it when it has not
// ended within `timeout`. Each stream keeps at most `max_bytes`; the rest is read and dropped.
// An error only when the program could not be started (the system's text). Blocking.
Result<RunOutput> run_and_collect(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                                  std::size_t max_bytes = 1024 * 1024);

// Runs a program with every stream on /dev/null and returns how it ended; killed after
// `timeout` (then `timed_out` is set in the result). An error when it could not be started.
Result<RunOutput> run_quietly(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace kavlon
