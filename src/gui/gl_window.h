#pragma once
// The real window: SDL2 with an OpenGL 3 context, driven through ImGui's SDL2 and OpenGL3
// backends. It owns a gui::Context; a frame is begin_frame(), drawing through the context,
// end_frame(). Keys reach the program as SDL events (ImGui 1.86's ImGuiKey_* values are not
// SDL scancodes): read them from poll_events' result, not from ImGui.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "gui/context.h"

namespace kavlon::gui {

struct Pixels;

// One input event, reduced to what the program acts on. Keys carry SDL scancodes
// (SDL_SCANCODE_*), which are stable across keyboard layouts.
struct InputEvent {
  enum class Kind { key_down, key_up, text, mouse, quit, capture, other };
  Kind kind = Kind::other;
  int scancode = 0;   // key events
  bool ctrl = false;  // key events: a Ctrl key was held
  bool repeat = false;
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
};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  struct Rgba {
    std::uint8_t r, g, b, a;
  };
  Rgba at(int x, int y) const;
};

class GlWindow {
 public:
  // Opens the window; the error names the failed step ("SDL_Init failed: ...").
  static Result<std::unique_ptr<GlWindow>> open(const WindowOptions& options);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  Context& context() { return *ctx_; }

  // Handles pending SDL events (feeding them to ImGui) and returns them for the caller's own
  // key handling; a closed window gives a quit event.
  std::vector<InputEvent> poll_events();
  // Rebuilds fonts when new ones are pending, then starts an ImGui frame.
  void begin_frame();
  // Renders the frame into the back buffer; `present` swaps it to the screen.
  void end_frame(bool present = true);
  // Reads the back buffer as rendered by the last end_frame (call before the next one).
  Pixels read_pixels() const;

  // Asks for a picture of the window as the next end_frame renders it, before it is shown. It
  // arrives as a `capture` event carrying `tag` among the events of a later poll_events:
  // opaque, at the drawable's size in pixels.
  void request_capture(std::string tag);

 private:
  GlWindow() = default;
  // Serves the capture requests from the frame just rendered, before it is swapped away.
  void capture_rendered_frame();

  std::vector<std::string> capture_requests_;
  std::vector<InputEvent> captures_;  // delivered by the next poll_events
  void* window_ = nullptr;  // SDL_Window*
  void* gl_ = nullptr;      // SDL_GLContext
  bool sdl_backend_ = false;
  bool gl_backend_ = false;
  std::unique_ptr<Context> ctx_;
};

// Writes RGBA pixels as a PNG file.
Result<void> save_png(const std::string& path, const Pixels& pixels);

}  // namespace kavlon::gui
