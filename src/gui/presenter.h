#pragma once
// Presenter: turns the toolkit's draw data into the window's picture through the toolkit's
// OpenGL 3 renderer (its OpenGL ES 3.0 build, which serves desktop contexts too) and a drawing
// loop of our own.
//
// The picture is an off-screen framebuffer that persists from frame to frame: the window's
// back buffer when the window is never swapped (its parts are copied to the screen instead,
// see SubBufferCopy), else a framebuffer of our own that show() copies to the back buffer
// before each swap. Each frame only the rectangles that DamageTracker reports are cleared and
// painted again, with scissoring (only the shapes that reach them are sent to the GPU). Once a
// minute of the wall clock the whole picture is painted afresh (see MinuteRenewal), which
// repairs anything the comparison could have missed. With a software rasteriser a frame that
// paints at all costs far more for its own sake than for its pixels, so the renewal is not a
// little in every frame but one sweep from the first frame of the minute, when the clock
// changes anyway. A whole 4K picture took several paces in one frame and stalled the ticker:
// the sweep paints a band of rows a frame, top to bottom in consecutive frames, each band with
// its own frame's picture and no more pixels than a frame can afford.
// read_pixels reads the picture, so it is exactly what was rendered, whatever damage did.
//
// Frame-loop thread only, with the window's GL context current and its toolkit context
// current (the renderer keeps its state in the toolkit context).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "gui/damage.h"
#include "gui/gles3/imgui_impl_gles3.h"
#include "gui/pixels.h"

namespace kavlon::gui {

enum class GlFlavour { desktop, es };

enum class Picture {
  back_buffer,  // the window's back buffer, which is never swapped
  own,          // a framebuffer of the presenter's own
};

// When the whole picture is painted afresh, whatever the comparison found: once in each minute
// of the wall clock, from the minute's first frame, in bands of rows painted in consecutive
// frames (a picture of at most kPixelsPerFrame pixels in that first frame alone). Minutes are
// counted in UTC; every zone's offset is whole minutes, so the board's clock turns its minute
// in the same frame. A clock set back or forward is a new minute too. A whole picture painted
// for another reason (a new size, new fonts, a mark on everything) completes the renewal.
class MinuteRenewal {
 public:
  // What one frame paints of a renewal, at most: half a 1080p picture. A whole one took a
  // software rasteriser on two threads 45-60 ms of CPU, and on a busy computer its frame
  // overran the frame loop's 50 ms pace; half of one leaves the frame room for its own work.
  static constexpr std::int64_t kPixelsPerFrame = std::int64_t{1920} * 1080 / 2;

  // The number of bands a renewal of a `fb_width` x `fb_height` framebuffer takes (at least 1).
  static int bands_for(int fb_width, int fb_height);
  // Whether the frame at `now_utc` must paint some of the renewal: no whole picture yet, or
  // the renewal of its minute is not complete.
  bool due(std::chrono::system_clock::time_point now_utc) const;
  // The rows that the frame at `now_utc` paints afresh for the renewal, in a framebuffer of
  // `fb_width` x `fb_height` pixels: the next of its minute's bands, top to bottom, counted as
  // painted; empty when that renewal is complete. A new minute before a sweep has ended starts
  // a whole sweep again from the band that was next, so that every band keeps its turn
  // however the clock jumps.
  PixelRect take_band(std::chrono::system_clock::time_point now_utc, int fb_width, int fb_height);
  // The whole picture was painted at `now_utc` (a renewal, or for any other reason).
  void renewed(std::chrono::system_clock::time_point now_utc);

 private:
  std::optional<std::chrono::minutes> minute_;  // of the last renewal begun, since 1970
  int next_ = 0;  // the band painted next
  int left_ = 0;  // bands of minute_'s renewal still to paint
};

class Presenter {
 public:
  // Starts the renderer for `flavour`; `glsl` is its shader version line ("#version 150",
  // "#version 300 es"). The error names the failed step.
  static Result<std::unique_ptr<Presenter>> create(GlFlavour flavour, const char* glsl, Picture picture);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Uploads the atlas pixels as the font texture (one channel where the GL has texture
  // swizzles, else RGBA), sets the atlas's texture id, then frees the atlas's CPU copies.
  // The next draw paints everything.
  void upload_fonts(ImFontAtlas& atlas);

  // Paints `frame` into the picture, sized `fb_width` x `fb_height` pixels: everything when
  // `full`, on the first frame or a new size, else what changed since the last call (with
  // `marks`) and, from the first frame of a minute of `now_utc`, the renewal's next band.
  // Returns what was painted.
  Damage draw(ImDrawData& frame, int fb_width, int fb_height, const DamageMarks& marks, bool full,
              std::chrono::system_clock::time_point now_utc);
  // Copies the picture to the window's back buffer (the caller then swaps); nothing to do
  // when the picture is the back buffer.
  void show();
  Pixels read_pixels() const;
  bool one_channel_fonts() const { return swizzle_; }
  // Pixels drawn since the presenter began, a pixel once for each shape drawn there (the
  // shape's bounding box, so an upper bound): what the rasteriser went through.
  std::uint64_t drawn_pixels() const { return drawn_pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Presenter() = default;
  void resize(int width, int height);
  // Sends what is to be painted to the GPU: every command for a whole frame, else the shapes
  // of the frame (as the tracker found them) that reach the damaged rectangles.
  void render(const ImDrawData& frame, const Damage& damage);
  void plan_whole(const ImDrawData& frame);
  void plan_parts(const ImDrawData& frame, const std::vector<PixelRect>& rects);

  GlFlavour flavour_ = GlFlavour::desktop;
  Picture picture_ = Picture::own;
  bool renderer_started_ = false;
  bool swizzle_ = false;
  unsigned font_texture_ = 0;
  unsigned framebuffer_ = 0;
  unsigned colour_buffer_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t drawn_pixels_ = 0;
  MinuteRenewal renewal_;
  DamageTracker tracker_;
  // What one frame sends to the GPU; kept from frame to frame so that their memory is reused.
  struct Plan {
    std::vector<ImDrawVert> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<gles3::Draw> draws;
  };
  Plan plan_;
  std::vector<std::vector<gles3::Draw>> box_draws_;      // per damaged rectangle
  std::vector<std::vector<std::uint32_t>> box_indices_;  // per damaged rectangle
};

}  // namespace kavlon::gui
