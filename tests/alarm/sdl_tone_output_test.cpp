#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "alarm/sdl_tone_output.h"
#include "support/temp_folder.h"

namespace kavlon::alarm {
namespace {

// SDL's "disk" driver writes what it would play to a file, in the device's own format,
// which here is the format we asked for (float mono 48 kHz).
TEST(SdlToneOutput, BeepReachesTheDevice) {
  const test::TempFolder temp;
  const auto file = temp / "beep.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto out = open_default_tone_output();
    ASSERT_NE(out, nullptr) << SDL_GetError();
    out->play_beep();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(raw.size(), 7680u * sizeof(float));
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  float peak = 0;
  std::size_t loud = 0;
  for (float v : samples) {
    peak = std::max(peak, std::abs(v));
    if (std::abs(v) > 0.01f) ++loud;
  }
  EXPECT_NEAR(peak, 0.18f, 0.005f);
  // About 160 ms of sound: roughly 2/3 of a sine's samples lie above 0.01 of a 0.18 peak.
  EXPECT_GT(loud, 7680u * 9 / 10);
  EXPECT_LT(loud, 7680u + 100);
}

TEST(SdlToneOutput, NoDeviceGivesNoOutputAndNoError) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(open_default_tone_output(), nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace kavlon::alarm
