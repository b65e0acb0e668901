// The board's stop signals: the first SIGTERM or SIGINT asks for an orderly shutdown; a second
// one, should that shutdown hang, ends the process at once as the signal's default action does.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "app/run.h"

namespace kavlon::app {
namespace {

TEST(StopSignalsDeathTest, TheFirstIsNotedAndASecondEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
  for (const auto& [first, second] : cases) {
    EXPECT_EXIT(
        {
          install_stop_signals();
          ::raise(first);
          if (received_stop_signal() != first) ::_exit(3);
          ::raise(second);
          ::_exit(0);  // still running: the second signal was only noted
        },
        testing::KilledBySignal(second), "")
        << first << " then " << second;
  }
}

}  // namespace
}  // namespace kavlon::app
