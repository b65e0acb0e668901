#pragma once
// Showing parts of a window's back buffer without swapping buffers, where the X server's GL
// offers it (GLX_MESA_copy_sub_buffer, in Mesa's drivers, software ones included). A window
// shown this way is never swapped, so its back buffer keeps its contents from frame to frame
// and each frame needs to copy only what changed. Kept apart because the X11 headers define
// macros (None, Status, Bool) that clash with ordinary names.

#include <optional>

namespace kavlon::gui {

class SubBufferCopy {
 public:
  // For the window whose GL context is current: the copy, when the context is a GLX one and
  // its screen's GLX has the copy.
  static std::optional<SubBufferCopy> find();

  // Copies the rectangle (GL's bottom-up pixels) from the back buffer to the screen.
  void copy(int x, int y, int width, int height) const;

 private:
  using CopyFn = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
  CopyFn copy_ = nullptr;
};

}  // namespace kavlon::gui
