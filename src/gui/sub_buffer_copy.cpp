#include "gui/sub_buffer_copy.h"

#include <GL/glx.h>

#include <string_view>

namespace kavlon::gui {

std::optional<SubBufferCopy> SubBufferCopy::find() {
  // Only a GLX context can be shown this way; under EGL no GLX context is current.
  if (glXGetCurrentContext() == nullptr) return std::nullopt;
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, drawable, &attributes) == 0) return std::nullopt;
  // The screen's list, not the client library's: a driver without the copy would take the
  // call and do nothing, leaving the screen frozen.
  const char* extensions = glXQueryExtensionsString(display, XScreenNumberOfScreen(attributes.screen));
  if (extensions == nullptr) return std::nullopt;
  bool found = false;
  for (std::string_view rest(extensions); !rest.empty() && !found;) {
    const auto space = rest.find(' ');
    found = rest.substr(0, space) == "GLX_MESA_copy_sub_buffer";
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  if (!found) return std::nullopt;
  auto copy = reinterpret_cast<CopyFn>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  if (copy == nullptr) return std::nullopt;
  SubBufferCopy c;
  c.display_ = display;
  c.drawable_ = drawable;
  c.copy_ = copy;
  return c;
}

void SubBufferCopy::copy(int x, int y, int width, int height) const { copy_(display_, drawable_, x, y, width, height); }

}  // namespace kavlon::gui
