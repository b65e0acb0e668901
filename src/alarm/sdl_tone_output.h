#pragma once
// The default audio output through SDL2.

#include <memory>

#include "alarm/alarm_engine.h"

namespace kavlon::alarm {

// Opens the default playback device; none when there is no usable device (nothing is
// logged: a board without speakers is normal). The device stays open until the returned
// object is destroyed.
std::unique_ptr<ToneOutput> open_default_tone_output();

}  // namespace kavlon::alarm
