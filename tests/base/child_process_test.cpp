#include "base/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kavlon {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> sh(const std::string& script) { return {"sh", "-c", script}; }

// Whether a process has ended: gone, or a zombie that its new parent has not reaped yet.
bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto name_end = text.rfind(')');
  return text.empty() || (name_end != std::string::npos && text.substr(name_end + 2, 1) == "Z");
}

bool ends_soon(pid_t pid) {
  for (int i = 0; i < 4000 && !has_ended(pid); ++i) std::this_thread::sleep_for(5ms);
  return has_ended(pid);
}

// The first line a child writes on the pipe `fd`: here, the pid of what it started.
pid_t read_pid_line(int fd) {
  std::string line;
  char c = 0;
  while (read_child_output(fd, &c, 1, {}) == 1 && c != '\n') line += c;
  return static_cast<pid_t>(std::stoi(line));
}

// A wrapper that starts a grandchild holding the wrapper's standard output, tells its pid, and
// then `rest` ("exec sleep 60": stays; "exit 0": ends at once).
std::vector<std::string> wrapper(const std::string& rest) { return sh("sleep 60 & echo $!; " + rest); }

TEST(ChildProcess, BothStreamsAreReadTogether) {
  // 300 kB on standard error before a word on standard output: a helper that read standard
  // output to its end first would wait forever on a child blocked on a full error pipe.
  auto run = run_and_collect(sh("head -c 300000 /dev/zero | tr '\\0' e >&2; echo out"), 20s);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_FALSE(run->timed_out);
  EXPECT_TRUE(run->status.success());
  EXPECT_EQ(run->out, "out\n");
  EXPECT_EQ(run->err, std::string(300000, 'e'));
}

TEST(ChildProcess, OutputBeyondTheLimitIsReadAndDropped) {
  auto run = run_and_collect(sh("head -c 100000 /dev/zero; echo done >&2"), 20s, {.out = 1000, .err = 1000});
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_TRUE(run->status.success());
  EXPECT_EQ(run->out.size(), 1000u);
  EXPECT_EQ(run->err, "done\n");
}

TEST(ChildProcess, ExitCodesAndSignalsAreTold) {
  struct Case {
    std::string script;
    ExitStatus status;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{"exit 0", {0, 0}, "0"},
                                         {"exit 3", {3, 0}, "3"},
                                         {"kill -9 $$", {0, 9}, "signal 9 (SIGKILL)"},
                                         {"kill -15 $$", {0, 15}, "signal 15 (SIGTERM)"}}) {
    auto run = run_quietly(sh(c.script), 20s);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->status, c.status) << c.script;
    EXPECT_EQ(run->status.describe(), c.text);
    EXPECT_EQ(run->status.success(), c.text == "0");
  }
}

TEST(ChildProcess, TimeOutKillsTheChild) {
  // One that keeps writing nothing, one that has closed its outputs and lingers, one quiet.
  for (auto collect : {true, false}) {
    for (const auto& script : {"sleep 30", "exec >/dev/null 2>&1; sleep 30"}) {
      const auto began = std::chrono::steady_clock::now();
      auto run = collect ? run_and_collect(sh(script), 300ms) : run_quietly(sh(script), 300ms);
      ASSERT_TRUE(run.ok()) << run.error();
      EXPECT_TRUE(run->timed_out) << script;
      EXPECT_EQ(run->status.signal, 9) << script;
      EXPECT_LT(std::chrono::steady_clock::now() - began, 20s) << script;
    }
  }
}

// A wait that fails (here: SIGCHLD ignored, so the system reaps the child itself and waitpid
// says ECHILD) leaves how the program ended unknown: never a success with a made-up status.
TEST(ChildProcess, AFailedWaitIsAnError) {
  struct IgnoredChildSignal {
    struct sigaction old {};
    IgnoredChildSignal() {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGCHLD, &ignore, &old);
    }
    ~IgnoredChildSignal() { ::sigaction(SIGCHLD, &old, nullptr); }
  } ignored;
  for (auto collect : {true, false}) {
    for (const auto& [script, timeout] : {std::pair{"exit 3", 20000ms}, std::pair{"sleep 30", 300ms}}) {
      auto run = collect ? run_and_collect(sh(script), timeout) : run_quietly(sh(script), timeout);
      ASSERT_FALSE(run.ok()) << script << (collect ? " collected" : " quiet") << ": " << run->status.describe();
      EXPECT_EQ(run.error(), "No child processes");
    }
  }
}

TEST(ChildProcess, MissingProgramIsAnErrorNotAChild) {
  auto child = ChildProcess::spawn({"kavlon-no-such-program"});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error(), "No such file or directory");
  EXPECT_FALSE(run_and_collect({"kavlon-no-such-program"}, 1s).ok());
}

TEST(ChildProcess, ReapedChildIsNeverSignalledAgain) {
  auto quick = ChildProcess::spawn({"true"});
  ASSERT_TRUE(quick.ok()) << quick.error();
  auto status = quick->wait();
  ASSERT_TRUE(status.ok());
  EXPECT_TRUE(status->success());
  // The pid may already belong to another process: nothing may be sent to it.
  EXPECT_EQ(quick->kill(), KillOutcome::AlreadyEnded);
  auto again = quick->try_wait();
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again->has_value());
  EXPECT_TRUE((*again)->success());

  auto slow = ChildProcess::spawn({"sleep", "30"});
  ASSERT_TRUE(slow.ok()) << slow.error();
  auto running = slow->try_wait();
  ASSERT_TRUE(running.ok());
  EXPECT_FALSE(running->has_value());
  EXPECT_EQ(slow->kill(), KillOutcome::Signalled);
  auto killed = slow->wait();
  ASSERT_TRUE(killed.ok());
  EXPECT_EQ(killed->signal, 9);
  EXPECT_EQ(slow->kill(), KillOutcome::AlreadyEnded);
}

TEST(ChildProcess, PipesAreNotInheritedByOtherChildren) {
  auto first = ChildProcess::spawn({"sleep", "30"}, ChildOutput::Pipe, ChildOutput::Pipe);
  ASSERT_TRUE(first.ok()) << first.error();
  UniqueFd out = first->take_stdout();
  UniqueFd err = first->take_stderr();
  ASSERT_TRUE(out && err);
  // A second child lists what its descriptors lead to: the first one's pipes must not be there.
  auto listing = run_and_collect({"ls", "-l", "/proc/self/fd"}, 20s);
  ASSERT_TRUE(listing.ok()) << listing.error();
  for (int fd : {out.get(), err.get()}) {
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const std::string pipe_name = "pipe:[" + std::to_string(st.st_ino) + "]";
    EXPECT_EQ(listing->out.find(pipe_name), std::string::npos) << listing->out;
  }
  // Dropping the child object kills and reaps it.
  const pid_t pid = first->pid();
  { ChildProcess gone = std::move(first).value(); }
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ChildProcess, KillingAChildEndsWhatItStartedAndReleasesThePipe) {
  auto child = ChildProcess::spawn(wrapper("exec sleep 60"), ChildOutput::Pipe);
  ASSERT_TRUE(child.ok()) << child.error();
  UniqueFd out = child->take_stdout();
  const pid_t grandchild = read_pid_line(out.get());
  { ChildProcess gone = std::move(child).value(); }  // killed and reaped
  ASSERT_TRUE(ends_soon(grandchild));
  char c = 0;
  EXPECT_EQ(read_child_output(out.get(), &c, 1, {}), 0u);  // nobody holds the pipe any more
}

TEST(ChildProcess, WhatAChildLeavesBehindEndsWithItUnlessItOutlivesIt) {
  for (const ChildGroup group : {ChildGroup::EndsWithChild, ChildGroup::Outlives}) {
    auto child = ChildProcess::spawn(wrapper("exit 0"), ChildOutput::Pipe, ChildOutput::Null, group);
    ASSERT_TRUE(child.ok()) << child.error();
    UniqueFd out = child->take_stdout();
    const pid_t grandchild = read_pid_line(out.get());
    auto status = child->wait();
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(status->success());
    if (group == ChildGroup::EndsWithChild) {
      EXPECT_TRUE(ends_soon(grandchild));
    } else {
      EXPECT_FALSE(has_ended(grandchild));
      ::kill(grandchild, SIGKILL);
    }
  }
}

TEST(ChildProcess, CollectingEndsWithTheProgramThoughItsGrandchildHoldsThePipes) {
  auto run = run_and_collect(sh("sleep 60 & echo started"), 20s);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_FALSE(run->timed_out);
  EXPECT_TRUE(run->status.success());
  EXPECT_EQ(run->out, "started\n");
}

TEST(ChildProcess, StopEndsARunAndAReadOfAHeldPipe) {
  std::stop_source stopped;
  stopped.request_stop();
  for (auto collect : {true, false}) {
    auto run = collect ? run_and_collect(sh("sleep 30"), 20s, {}, stopped.get_token())
                       : run_quietly(sh("sleep 30"), 20s, stopped.get_token());
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_TRUE(run->stopped);
    EXPECT_FALSE(run->timed_out);
    EXPECT_EQ(run->status.signal, 9);
  }

  // The write end stays open (as a grandchild outside the group would keep it): only the stop
  // can end the read.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  UniqueFd read_end(fds[0]), write_end(fds[1]);
  std::stop_source stop;
  std::size_t got = 99;
  std::thread reader([&] {
    char c = 0;
    got = read_child_output(read_end.get(), &c, 1, stop.get_token());
  });
  stop.request_stop();
  reader.join();
  EXPECT_EQ(got, 0u);
}

TEST(ChildProcess, OutputForTheLogsIsBoundedAndCutOnAWholeCharacter) {
  const std::string e_acute = "\u00E9";
  std::string two_byte_chars;
  for (int i = 0; i < 2000; ++i) two_byte_chars += e_acute;
  struct Case {
    std::string output;
    std::size_t bytes;
  };
  for (const Case& c : std::vector<Case>{
           {std::string(1024 * 1024, 'e'), kProgramOutputForLogs},
           {"x" + two_byte_chars, kProgramOutputForLogs - 1},  // "x" then 1023 whole é
           {" \n short \n", 5},
       }) {
    const std::string kept = compute_output_for_logs(c.output);
    EXPECT_EQ(kept.size(), c.bytes);
    EXPECT_TRUE(std::string_view(c.output).find(kept) != std::string_view::npos);
  }
  EXPECT_EQ(compute_output_for_logs("bad \xFF byte"), "bad \uFFFD byte");
}

}  // namespace
}  // namespace kavlon
