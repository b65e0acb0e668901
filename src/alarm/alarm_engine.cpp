#include "alarm/alarm_engine.h"

#include <cmath>
#include <numbers>

namespace kavlon::alarm {

AlarmEngine::AlarmEngine(std::unique_ptr<ToneOutput> output) : output_(std::move(output)) {}

void AlarmEngine::tick(bool sound_enabled, std::uint64_t max_beeps, std::optional<std::int64_t> countdown) {
  if (!sound_enabled || !countdown) {
    last_key_.reset();
    beeps_played_ = 0;
    return;
  }
  if (last_key_) {
    // A jump up by more than a second is a new alert (or a changed test time); a rise of
    // exactly one or any fall is the same alert going on.
    if (*countdown > *last_key_ + 1) beeps_played_ = 0;
    if (*countdown == *last_key_) return;
  }
  last_key_ = countdown;
  if (beeps_played_ >= max_beeps) return;
  ++beeps_played_;
  if (output_) output_->play_beep();
}

const std::vector<float>& beep_samples() {
  static const std::vector<float> samples = [] {
    const auto count = static_cast<std::size_t>(kBeepSampleRate * kBeepLength.count() / 1000);
    std::vector<float> s(count);
    for (std::size_t i = 0; i < count; ++i) {
      s[i] = kBeepGain * static_cast<float>(std::sin(2.0 * std::numbers::pi * kBeepFrequencyHz *
                                                     static_cast<double>(i) / kBeepSampleRate));
    }
    return s;
  }();
  return samples;
}

}  // namespace kavlon::alarm
