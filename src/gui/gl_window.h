#pragma once
// The real window: SDL2 with an OpenGL context (desktop 3.2 core, else desktop 3.0, else
// OpenGL ES 3.0), drawn by the toolkit's OpenGL 3 renderer through a Presenter. It owns a
// gui::Context; a frame is begin_frame(), drawing through the context, end_frame().
// The context works in points: each frame begins by reading the window's point scale (see
// PointScale), and the pointer reaches the toolkit in points.
//
// Nothing of SDL or GL leaks out: input arrives as InputEvents carrying the program's own
// keys, and the window answers for the desktop size, the GPU and the wait for input.
//
// Environment switches, read when a window opens:
//   KAVLON_GLES=1         only an OpenGL ES 3.0 context (devices without desktop OpenGL, tests)
//   KAVLON_FULL_REDRAW=1  paint and show the whole frame every frame (comparison, debugging)

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "gui/context.h"
#include "gui/keys.h"
#include "gui/pixels.h"

namespace kavlon::gui {

class Presenter;
class SubBufferCopy;

// Mesa's software rasteriser (llvmpipe) starts a thread per core and wakes every one of them
// for each frame, though a board's frame repaints only a few small boxes: two threads do that
// for less. Sets LP_NUM_THREADS to 2 unless the environment names a count already. The driver
// reads it when the first GL context is made; setting the environment races with any thread
// reading it, so this runs first thing in main, before any thread starts.
void limit_software_rasteriser_threads();

// One input event, reduced to what the program acts on.
struct InputEvent {
  enum class Kind {
    key_down,
    key_up,
    text,            // typed text (the toolkit has it too)
    pointer_move,    // movement alone: not an interaction
    pointer_button,  // a button pressed or released
    wheel,
    touch,           // a finger or a gesture (pinch, rotation)
    quit,            // the window was closed
    capture,         // a picture asked for with request_capture
    other
  };
  Kind kind = Kind::other;
  Key key = Key::unknown;  // key events; unknown for keys the program does not name
  bool ctrl = false;       // key events: a Ctrl key was held
  bool repeat = false;     // key events: held down and repeating
  // capture: the tag it was asked for with, and the window as rendered. The requests of one
  // frame share one picture; whoever reads the events may take its bytes.
  std::string tag;
  std::shared_ptr<Pixels> picture;
};

struct WindowOptions {
  std::string title = "Kavlon";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Paint and show every frame whole (also forced by KAVLON_FULL_REDRAW=1).
  bool full_redraw = false;
  // Fonts to bake on a worker while the window and its GL context are set up, so that the
  // first frame does not wait for both in turn. When another toolkit context already exists
  // in the process they are baked in place instead (see FontLibrary::build).
  std::optional<FontDefinitions> fonts = std::nullopt;
};

struct GpuInfo {
  std::string renderer;            // "llvmpipe (LLVM 15.0.6, 256 bits)"
  std::string version;             // "4.5 (Core Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa ..."
  bool es = false;                 // an OpenGL ES context
  std::uint32_t max_texture_side;  // pixels
};

// What the window has done since it opened, for the frame loop's statistics.
struct PresentStats {
  std::uint64_t frames = 0;          // end_frame calls
  std::uint64_t presented = 0;       // frames shown on the screen
  std::uint64_t painted_pixels = 0;  // pixels painted again, summed over all frames
  std::uint64_t drawn_pixels = 0;    // of those, once for each layer drawn on them
};

class GlWindow {
 public:
  // Opens the window; the error names the failed step ("SDL_Init failed: ...").
  static Result<std::unique_ptr<GlWindow>> open(const WindowOptions& options);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Width and height in pixels of the first display's desktop; none when it cannot be had.
  // Callable before any window exists.
  static std::optional<std::pair<int, int>> desktop_size();

  Context& context() { return *ctx_; }
  const GpuInfo& gpu() const { return gpu_; }
  bool full_redraw() const { return full_redraw_; }

  // Handles pending input (feeding it to the toolkit) and returns it for the caller's own
  // handling; a closed window gives a quit event.
  std::vector<InputEvent> poll_events();
  // Sleeps until input arrives or `timeout` has passed.
  void wait_for_input(std::chrono::milliseconds timeout);
  // Rebuilds fonts when new ones are pending, then starts a toolkit frame. The toolkit's clock
  // advances by the time since the last frame, or by `time_step_s` when given (tests).
  void begin_frame(std::optional<float> time_step_s = std::nullopt);
  // Renders the frame into the window's picture: only what changed since the last frame (what
  // context().damage_marks() adds included), and the whole picture afresh once a minute of the
  // wall clock, from the minute's first frame (see MinuteRenewal), read now or given as
  // `now_utc` (tests). `present` shows it on the screen, unless nothing was painted.
  void end_frame(bool present = true, std::optional<std::chrono::system_clock::time_point> now_utc = std::nullopt);
  // The window's picture as the last end_frame left it, whatever was shown.
  Pixels read_pixels() const;
  const PresentStats& stats() const { return stats_; }

  // Asks for a picture of the window as the next end_frame renders it. It arrives as a
  // `capture` event carrying `tag` among the events of a later poll_events: opaque, at the
  // drawable's size in pixels.
  void request_capture(std::string tag);

 private:
  GlWindow() = default;
  void make_current() const;
  // Serves the capture requests from the picture just rendered.
  void capture_rendered_frame();
  // Shows what the frame changed on the screen (copies of its parts, or a swap).
  void show(bool present, const Damage& damage);
  // Reads the window's sizes and screen into the context's point scale and display size.
  void update_point_scale();

  std::vector<std::string> capture_requests_;
  std::vector<InputEvent> captures_;  // delivered by the next poll_events
  void* window_ = nullptr;  // SDL_Window*
  void* gl_ = nullptr;      // SDL_GLContext
  bool sdl_backend_ = false;
  bool full_redraw_ = false;
  bool exposed_ = false;    // the screen lost the window's contents: show it again
  bool unshown_ = false;    // frames were painted but not shown: the back buffer is behind
  bool fonts_uploaded_ = false;
  int drawable_w_ = 0, drawable_h_ = 0;  // the framebuffer, in pixels
  std::optional<std::uint32_t> last_finger_down_ms_;  // SDL's time stamp of the last touch
  GpuInfo gpu_{};
  PresentStats stats_;
  std::unique_ptr<Context> ctx_;
  std::unique_ptr<Presenter> presenter_;
  // Where the window system can show parts of the back buffer, nothing is swapped: the back
  // buffer keeps the picture and each frame copies only what changed (see SubBufferCopy).
  std::unique_ptr<SubBufferCopy> sub_copy_;
};

}  // namespace kavlon::gui
