#include "gui/presenter.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/area.h"
#include "gui/gl_window.h"
#include "gui/texture.h"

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

// A small picture is renewed in one frame; a larger one in bands of rows of no more than
// half a 1080p picture's pixels, which a frame affords within the pace.
TEST(MinuteRenewal, BandsFromThePixelCount) {
  struct Case {
    int width, height, bands;
  };
  const Case cases[] = {
      {320, 200, 1}, {1280, 720, 1}, {1920, 1080, 2}, {1080, 1920, 2}, {2560, 1440, 4}, {3840, 2160, 8},
      {7680, 4320, 32}, {0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(MinuteRenewal::bands_for(c.width, c.height), c.bands);
  }
}

// Frames every 50 ms over two minute boundaries at 4K: each minute's first frames paint the
// bands from the top, one a frame, which together are the whole picture exactly once; no
// frame paints it all, and none in between paints any.
TEST(MinuteRenewal, A4KPictureIsRenewedBandByBandFromTheMinutesFirstFrame) {
  constexpr int kW = 3840, kH = 2160, kBands = 8, kRows = kH / kBands;
  MinuteRenewal renewal;
  renewal.renewed(kStart);  // the first frame, whole
  std::vector<std::pair<Clock::time_point, PixelRect>> bands;
  for (Clock::time_point t = kStart + 50ms; t < kStart + 2min; t += 50ms) {
    const bool due = renewal.due(t);
    const PixelRect band = renewal.take_band(t, kW, kH);
    EXPECT_EQ(due, !band.empty());
    if (!band.empty()) bands.emplace_back(t, band);
  }
  std::vector<std::pair<Clock::time_point, PixelRect>> want;
  for (const Clock::time_point minute : {kStart + 30s, kStart + 90s}) {  // 10:16:00, 10:17:00
    for (int b = 0; b < kBands; ++b) want.emplace_back(minute + b * 50ms, PixelRect{0, b * kRows, kW, (b + 1) * kRows});
  }
  EXPECT_EQ(bands, want);
}

// A whole picture painted for another reason in the middle of a sweep completes the minute's
// renewal; a clock set back in the middle of one starts a whole sweep again from the band that
// was next, so every band is painted in the new minute.
TEST(MinuteRenewal, AWholePictureCompletesASweepAndANewMinuteStartsAnother) {
  constexpr int kW = 3840, kH = 2160, kRows = kH / 8;
  MinuteRenewal renewal;
  renewal.renewed(kStart);
  const Clock::time_point minute = kStart + 30s;
  EXPECT_EQ(renewal.take_band(minute, kW, kH), (PixelRect{0, 0, kW, kRows}));
  renewal.renewed(minute + 50ms);  // a new window size
  EXPECT_FALSE(renewal.due(minute + 100ms));
  EXPECT_TRUE(renewal.take_band(minute + 100ms, kW, kH).empty());

  const Clock::time_point next = minute + 1min;
  EXPECT_EQ(renewal.take_band(next, kW, kH), (PixelRect{0, 0, kW, kRows}));
  EXPECT_EQ(renewal.take_band(next + 50ms, kW, kH), (PixelRect{0, kRows, kW, 2 * kRows}));
  const Clock::time_point back = next + 100ms - 1h;  // the clock set back an hour
  std::vector<int> bands;
  for (int f = 0; f < 10; ++f) {
    const PixelRect band = renewal.take_band(back + f * 50ms, kW, kH);
    bands.push_back(band.empty() ? -1 : band.y0 / kRows);
  }
  EXPECT_EQ(bands, (std::vector<int>{2, 3, 4, 5, 6, 7, 0, 1, -1, -1}));
  EXPECT_FALSE(renewal.due(back + 500ms));
}

// The real window at 4K: a picture that the comparison cannot see is stale (a texture's pixels
// changed behind its back, with no mark) is repaired in the first frames of the next minute,
// band by band from the top, while a ticker moves on in every frame; no frame paints the whole
// picture, and the band holding the ticker is painted once with it.
TEST(GlWindowMinuteRenewal, AStale4KPictureIsRepairedBandByBand) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  constexpr int kW = 3840, kH = 2160;
  const int bands = MinuteRenewal::bands_for(kW, kH);
  ASSERT_GE(bands, 2);
  const int ticker_band = 1;
  auto opened = GlWindow::open({.title = "kavlon 4K renewal", .width = kW, .height = kH, .vsync = false});
  ASSERT_TRUE(opened.ok()) << opened.error();
  GlWindow& w = **opened;
  std::optional<Texture> texture;
  int frame = 0;
  auto draw = [&](Clock::time_point now) {
    w.poll_events();
    w.begin_frame(0.05f);
    if (!texture) texture = Texture::upload({1, 1, {200, 20, 20, 255}}, TextureFilter::nearest);
    {
      const Vec2 size = w.context().display_size();  // in points
      const float per_pixel = size.y / kH;
      Area area(w.context(), "##renewal", rect_xywh(0, 0, size.x, size.y));
      area.ui().image(area.ui().rect(), texture->id(), rgb(0xFFFFFF));
      // In the middle of its band, clear of the columns the rows are checked in.
      const float y = (kH * (ticker_band + 0.5f) / bands - 30) * per_pixel;
      area.ui().child(rect_xywh(400 * per_pixel, y, 1600 * per_pixel, 60 * per_pixel))
          .text({(400.0f + 8 * (frame % 50)) * per_pixel, y}, "ticker " + std::to_string(frame), {kProportional, 40 * per_pixel, rgb(0xFFFFFF)});
    }
    ++frame;
    w.end_frame(true, now);
  };
  // 10:15:59.000 and frames for the window to settle.
  Clock::time_point t = kStart + 29s;
  for (int f = 0; f < 5; ++f, t += 50ms) draw(t);
  ASSERT_TRUE(texture);
  const std::uint8_t blue[] = {20, 20, 200, 255};
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture->id())));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Whether each row shows the new picture, at its two ends and a column right of the ticker.
  auto renewed_rows = [&] {
    const Pixels px = w.read_pixels();
    std::vector<bool> rows(static_cast<std::size_t>(px.height));
    for (int y = 0; y < px.height; ++y) {
      rows[static_cast<std::size_t>(y)] = px.at(0, y).b == 200 && px.at(kW * 3 / 4, y).b == 200 && px.at(kW - 1, y).b == 200;
    }
    return rows;
  };
  for (; t < kStart + 30s; t += 50ms) draw(t);
  const std::vector<bool> stale = renewed_rows();
  EXPECT_EQ(std::count(stale.begin(), stale.end(), true), 0) << "before the minute";
  for (int band = 0; band < bands; ++band, t += 50ms) {
    SCOPED_TRACE(band);
    const PresentStats before = w.stats();
    draw(t);
    const std::uint64_t painted = w.stats().painted_pixels - before.painted_pixels;
    const int band_y1 = kH * (band + 1) / bands;
    const std::uint64_t band_area = std::uint64_t{kW} * (band_y1 - kH * band / bands);
    EXPECT_GE(painted, band_area);
    EXPECT_LT(painted, std::uint64_t{kW} * kH / 2);
    if (band == ticker_band) {
      EXPECT_EQ(painted, band_area);
    }
    const std::vector<bool> rows = renewed_rows();
    EXPECT_EQ(std::count(rows.begin(), rows.begin() + band_y1, true), band_y1) << "renewed by now";
    EXPECT_EQ(std::count(rows.begin() + band_y1, rows.end(), true), 0) << "still to come";
  }
  // The rest of the minute paints only the ticker.
  const PresentStats after = w.stats();
  for (int f = 0; f < 40; ++f, t += 50ms) draw(t);
  EXPECT_LT(w.stats().painted_pixels - after.painted_pixels, 40u * 1600 * 120);
}

}  // namespace
}  // namespace kavlon::gui
