// The board's stop signals: the first SIGTERM or SIGINT asks for an orderly shutdown; a second
// one, should that shutdown hang, ends the process at once as the signal's default action does.

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "app/run.h"

namespace kavlon::app {
namespace {

TEST(StopSignalsDeathTest, TheFirstIsNotedAndASecondEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
  for (const auto& [first, second] : cases) {
    EXPECT_EXIT(
        {
          if (!install_stop_signals()) ::_exit(4);
          ::raise(first);
          if (received_stop_signal() != first) ::_exit(3);
          ::raise(second);
          ::_exit(0);  // still running: the second signal was only noted
        },
        testing::KilledBySignal(second), "")
        << first << " then " << second;
  }
}

// Has every later sigaction of this process refused with EPERM, as a sandbox may.
bool refuse_sigaction() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigaction, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(StopSignalsDeathTest, AHandlerThatCannotBeInstalledIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!refuse_sigaction()) ::_exit(2);
        const Result<void> installed = install_stop_signals();
        std::fprintf(stderr, "%s\n", installed ? "installed" : installed.error().c_str());
        ::_exit(installed ? 1 : 0);
      },
      testing::ExitedWithCode(0),
      "could not install the stop signal handler: SIGTERM: Operation not permitted; SIGINT: Operation not permitted");
}

}  // namespace
}  // namespace kavlon::app
