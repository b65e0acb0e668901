#pragma once
// Child processes started from an argument vector (never through a shell), for the outside
// programs of the live stream (ffmpeg, yt-dlp, the external players).
//
// - The program is searched on PATH (posix_spawnp); argv[0] is the name searched for.
// - Standard input is always /dev/null; standard output and error are /dev/null or a pipe.
// - Pipes are close-on-exec, so a child started on another thread never inherits the ends of
//   this one's pipes (which would keep a reader from ever seeing the end of the output).
// - Each child leads a process group of its own, and killing it kills the whole group: a wrapper
//   script's grandchild (holding our pipe) dies with it. Signals are sent only while the child
//   is not yet reaped, so its pid, and with it the group's id, cannot belong to anyone else.
// - A child is reaped at most once: after a wait has collected it, kill() sends nothing.
// - EINTR is retried everywhere.
// A ChildProcess belongs to one thread at a time (move it to hand it over). Destroying one whose
// child has not been reaped kills the child's group and waits for the child, so nothing is left
// behind.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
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

// What becomes of the rest of a child's process group when the child itself ends.
enum class ChildGroup {
  // Killed as the child is reaped: whatever it started (a wrapper's grandchild still writing
  // to our pipe) must not outlive it. For programs whose output or life we follow.
  EndsWithChild,
  // Left alone: a launcher (xdg-open) hands over to a program that must live on after it.
  Outlives,
};

enum class KillOutcome {
  Signalled,     // SIGKILL was sent to the running child (and its group)
  AlreadyEnded,  // the child had already been reaped: nothing was sent
  Failed,        // kill(2) refused (errno text in the log of the caller, if it cares)
};

class ChildProcess {
 public:
  // Starts argv[0] (searched on PATH) with the whole vector as its arguments, as the leader of a
  // new process group. The error is the system's text for the failure ("No such file or
  // directory" when the program is missing).
  static Result<ChildProcess> spawn(const std::vector<std::string>& argv, ChildOutput out = ChildOutput::Null,
                                    ChildOutput err = ChildOutput::Null,
                                    ChildGroup group = ChildGroup::EndsWithChild);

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
  // nullopt while it runs. Reaping ends the rest of the group unless it was spawned Outlives.
  Result<std::optional<ExitStatus>> try_wait();
  // Blocks until the child has ended; reaps as try_wait does.
  Result<ExitStatus> wait();
  // SIGKILL to the child's whole group (and to the child, should it have left the group),
  // unless the child has already been reaped.
  KillOutcome kill();
  // Kills (unless reaped) and waits. Never fails visibly: used on every way out.
  void kill_and_wait();

 private:
  ChildProcess() = default;
  // Reaps the child, which waitid has seen end (a zombie until now, so its group id is still
  // ours): first the rest of its group, unless it outlives the child.
  Result<ExitStatus> reap_ended();
  pid_t pid_ = -1;
  ChildGroup group_ = ChildGroup::EndsWithChild;
  std::optional<ExitStatus> status_;  // set once reaped
  UniqueFd stdout_;
  UniqueFd stderr_;
};

// What the logs keep of an outside program's output: a program may write megabytes of error
// text, and every retry would log it all again.
inline constexpr std::size_t kProgramOutputForLogs = 2048;

// A program's output as the logs keep it: valid UTF-8 (bad bytes replaced), surrounding white
// space removed, at most kProgramOutputForLogs bytes, cut after a whole character.
std::string compute_output_for_logs(std::string_view bytes);

// What a program that ran to its end wrote, read from both pipes together (one of them full
// would otherwise stall the child forever while the other is being waited on).
struct RunOutput {
  ExitStatus status;
  std::string out;
  std::string err;
  bool timed_out = false;  // killed at the time-out; status is then the kill's
  bool stopped = false;    // killed because the stop token was triggered; status is the kill's
};

// How much of each stream run_and_collect keeps; the rest is read and dropped.
struct OutputLimits {
  std::size_t out = 1024 * 1024;
  std::size_t err = 1024 * 1024;
};

// Runs a program to its end, collecting standard output and error, and kills it (its group)
// when it has not ended within `timeout` or `stop` is requested (noticed within 100 ms). The
// program's end closes the pipes even when something it started still holds them. An error
// when the program could not be started, or when how it ended could not be learnt (its wait
// failed); the system's text either way. Blocking.
Result<RunOutput> run_and_collect(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                                  OutputLimits limits = {}, const std::stop_token& stop = {});

// Runs a program with every stream on /dev/null and returns how it ended; killed after
// `timeout` or once `stop` is requested (then `timed_out` or `stopped` is set in the result).
// An error when it could not be started or its wait failed.
Result<RunOutput> run_quietly(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                              const std::stop_token& stop = {});

// Reads up to `size` bytes of a child's output pipe into `buf`, waiting until some arrive, the
// pipe ends or `stop` is requested (looked at every 100 ms: a grandchild that left the child's
// group could otherwise hold the pipe, and the reading thread, for ever). Returns the bytes
// read; 0 at the end of the output, on a read error or once stopped.
std::size_t read_child_output(int fd, char* buf, std::size_t size, const std::stop_token& stop);

}  // namespace kavlon
