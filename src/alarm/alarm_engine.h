#pragma once
// The Sof Zman Krias Shema beeps: one short tone for each new second of the alert
// countdown, at most a configured number per alert. The logic is kept apart from the
// device so that it can be tested with a recording output.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavlon::alarm {

// The beep, fixed.
inline constexpr double kBeepFrequencyHz = 880.0;
inline constexpr int kBeepSampleRate = 48000;
inline constexpr std::chrono::milliseconds kBeepLength{160};
inline constexpr float kBeepGain = 0.18f;

// A place the beep can be sent to. play_beep must return at once (the sound plays on the
// audio system's own thread) and must never throw; failures are silent by design.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  virtual void play_beep() = 0;
};

class AlarmEngine {
 public:
  // A null output gives a silent engine that still counts beeps.
  explicit AlarmEngine(std::unique_ptr<ToneOutput> output = nullptr);

  // Once a frame, UI thread. countdown: whole seconds left, none when no alert is shown.
  // max_beeps: the most beeps per alert (sof_zman_ksh_sound_seconds).
  void tick(bool sound_enabled, std::uint64_t max_beeps, std::optional<std::int64_t> countdown);

  std::uint64_t beeps_played() const { return beeps_played_; }
  bool has_output() const { return output_ != nullptr; }

 private:
  std::optional<std::int64_t> last_key_;
  std::uint64_t beeps_played_ = 0;
  std::unique_ptr<ToneOutput> output_;
};

// The beep's samples: mono float at kBeepSampleRate, already scaled by kBeepGain.
const std::vector<float>& beep_samples();

}  // namespace kavlon::alarm
