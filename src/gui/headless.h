#pragma once
// Headless frames for tests and benchmarks: a Context whose font atlas lives on the CPU only,
// frames run with a fixed time step and synthetic input, and the result read back as the
// record of painted items or as ImGui's draw data.

#include <functional>

#include "gui/context.h"

struct ImDrawData;

namespace kavlon::gui {

struct DrawStats {
  int lists = 0;
  int commands = 0;
  int vertices = 0;
  int indices = 0;
};

class Headless {
 public:
  explicit Headless(Vec2 display_size = {1280, 720}, bool record = true);
  Context& context() { return ctx_; }

  // Runs one frame: starts it with `input`, calls `body`, renders. Returns the frame's record.
  // When `body` throws, the frame is ended and the exception passed on.
  const FrameRecord& frame(const std::function<void(Context&)>& body, const FrameInput& input = {});
  // Draw data of the last frame (valid until the next one).
  const ImDrawData* draw_data() const;
  DrawStats draw_stats() const;

 private:
  Context ctx_;
};

}  // namespace kavlon::gui
