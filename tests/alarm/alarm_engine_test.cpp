/*
 * Feeds AlarmEngine hand-written countdown values, one per frame, and checks which frames beep. An
 * output that raises a counter stands in for the sound device, so a beep shows as the counter's
 * change across one tick() call. Other tests cover an engine with no output and the shape of the
 * generated tone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "alarm/alarm_engine.h"

namespace kavlon::alarm {
namespace {

// The counter belongs to the test and must outlive the engine that owns this output, which is why
// the tests declare it before the engine.
struct CountingOutput : ToneOutput {
  int* count;
  explicit CountingOutput(int* c) : count(c) {}
  void play_beep() override { ++*count; }
};

using Countdown = std::optional<std::int64_t>;

struct Case {
  const char* name;
  bool enabled;
  std::uint64_t max_beeps;
  // Both lists need the same length, because the loop runs over ticks and indexes beeps with the
  // same position.
  std::vector<Countdown> ticks;  // one entry per frame
  std::vector<bool> beeps;       // whether that frame beeped
};

TEST(AlarmEngine, BeepsPerNewSecondUpToTheLimit) {
  const Countdown none;
  // In the rise-by-one case the limit of 2 is used up at 251 and 250, so the return to 251 stays
  // silent. In the last case the limit of 1 is spent at 250, yet 249 beeps after the empty frame
  // because the count began again.
  const std::vector<Case> cases = {
      {"one beep per value, several frames each", true, 10, {300, 300, 300, 299, 299}, {1, 0, 0, 1, 0}},
      {"limit reached", true, 3, {300, 299, 298, 297, 296}, {1, 1, 1, 0, 0}},
      {"zero beeps", true, 0, {300, 299}, {0, 0}},
      {"sound off", false, 10, {300, 299}, {0, 0}},
      {"jump up by two restarts the count", true, 2, {251, 250, 249, 252}, {1, 1, 0, 1}},
      {"rise by one does not restart", true, 2, {251, 250, 251, 250}, {1, 1, 0, 0}},
      {"fall by more than one is the same alert", true, 2, {250, 200, 150}, {1, 1, 0}},
      {"countdown gone for a frame starts a fresh alert", true, 1, {250, 249, none, 249}, {1, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    int played = 0;
    // A fresh engine for each case keeps one case's count and last value out of the next.
    AlarmEngine engine(std::make_unique<CountingOutput>(&played));
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      const int before = played;
      engine.tick(c.enabled, c.max_beeps, c.ticks[i]);
      EXPECT_EQ(played - before, c.beeps[i] ? 1 : 0) << c.name << ", frame " << i;
    }
  }
}

TEST(AlarmEngine, DefaultAlertGivesTenBeepsFrom300To291) {
  int played = 0;
  AlarmEngine engine(std::make_unique<CountingOutput>(&played));
  std::vector<std::int64_t> beeped_at;
  // One tick per second with a limit of 10: the beeps fall on 300, 299 and so on, the tenth at 300
  // - 9 = 291, and the remaining seconds down to 0 are silent.
  for (std::int64_t s = 300; s >= 0; --s) {
    const int before = played;
    engine.tick(true, 10, s);
    if (played != before) beeped_at.push_back(s);
  }
  ASSERT_EQ(beeped_at.size(), 10u);
  EXPECT_EQ(beeped_at.front(), 300);
  EXPECT_EQ(beeped_at.back(), 291);
}

TEST(AlarmEngine, SilentEngineStillCounts) {
  AlarmEngine engine;
  EXPECT_FALSE(engine.has_output());
  engine.tick(true, 2, 10);
  engine.tick(true, 2, 9);
  engine.tick(true, 2, 8);
  EXPECT_EQ(engine.beeps_played(), 2u);
}

TEST(AlarmEngine, BeepIsA160msSineAt880HzScaledBy018) {
  const auto& s = beep_samples();
  ASSERT_EQ(s.size(), 7680u);  // 0.16 s at 48 kHz
  float peak = 0;
  int crossings = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(s[i]));
    // Zero counts as positive, so a sample exactly on the axis is not counted twice. 880 Hz for
    // 0.16 s is 140.8 periods, or 281.6 expected changes; the tolerance of 2 admits 280 to 283.
    if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  }
  EXPECT_NEAR(peak, 0.18f, 0.001f);
  EXPECT_NEAR(crossings, 2 * 880 * 0.16, 2);  // two sign changes per period
}

}  // namespace
}  // namespace kavlon::alarm
