#include "gui/presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace kavlon::gui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2024-03-05 10:15:30.000 UTC.
const Clock::time_point kStart = Clock::time_point{} + std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}.time_since_epoch() +
                                 10h + 15min + 30s;

// Frames every 50 ms, the renewal asked each frame and renewed when due, as the presenter
// does: the whole picture at the first frame, then at the first frame of each new minute, and
// never in between.
TEST(MinuteRenewal, WholePictureAtTheFirstFrameOfEachMinuteOnly) {
  MinuteRenewal renewal;
  std::vector<Clock::time_point> whole;
  for (Clock::time_point t = kStart; t < kStart + 2min + 40s; t += 50ms) {
    if (!renewal.due(t)) continue;
    whole.push_back(t);
    renewal.renewed(t);
  }
  const std::vector<Clock::time_point> want{kStart, kStart + 30s, kStart + 90s, kStart + 150s};
  EXPECT_EQ(whole, want);
}

// Frames at an uneven pace (a slow frame, a burst) still renew once, in the first frame that
// falls in the new minute; a whole picture painted for another reason counts for its minute;
// a clock set back or forward starts a new minute.
TEST(MinuteRenewal, TheMinuteIsTheWallClocks) {
  struct Step {
    Clock::duration at;  // after kStart
    bool due;
    bool painted_whole;  // the frame painted the whole picture (a renewal or another cause)
  };
  const Step steps[] = {
      {0s, true, true},         // the first frame
      {29'999ms, false, false},
      {30'700ms, true, true},   // 10:16:00.700, after a slow frame
      {30'750ms, false, false},
      {45s, false, true},       // a new window size: whole, but not a renewal
      {89'999ms, false, false},
      {90s, true, false},       // due, and stays due until a whole picture is painted
      {90'050ms, true, true},
      {90'100ms, false, false},
      {90'100ms - 1h, true, true},  // the clock set back an hour
      {90'150ms - 1h, false, false},
      {95s, true, true},        // and forward again
  };
  MinuteRenewal renewal;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(s.at).count());
    EXPECT_EQ(renewal.due(kStart + s.at), s.due);
    if (s.painted_whole) renewal.renewed(kStart + s.at);
  }
}

}  // namespace
}  // namespace kavlon::gui
