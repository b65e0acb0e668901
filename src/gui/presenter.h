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
// minute of the wall clock the whole picture is painted again (see MinuteRenewal), which
// repairs anything the comparison could have missed. With a software rasteriser a frame that
// paints at all costs far more for its own sake than for its pixels, so the renewal is one
// whole frame at the minute, when the clock changes anyway, and not a little in every frame.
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

// When the whole picture is painted again, whatever the comparison found: in the first frame
// of each new minute of the wall clock, and not again in that minute. Minutes are counted in
// UTC; every zone's offset is whole minutes, so the board's clock turns its minute in the same
// frame. A clock set back or forward is a new minute too.
class MinuteRenewal {
 public:
  // Whether the frame at `now_utc` must paint the whole picture: no whole picture yet, or the
  // last one was painted in another minute.
  bool due(std::chrono::system_clock::time_point now_utc) const;
  // The whole picture was painted at `now_utc` (a renewal, or for any other reason).
  void renewed(std::chrono::system_clock::time_point now_utc);

 private:
  std::optional<std::chrono::minutes> minute_;  // of the last whole picture, since 1970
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
  // `full`, on the first frame, a new size or the first frame of a minute of `now_utc`, else
  // what changed since the last call (with `marks`). Returns what was painted.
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
