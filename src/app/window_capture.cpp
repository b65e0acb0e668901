/*
 * Turns capture events into screenshots without copying pixels: a picture's bytes are moved once
 * into an immutable image, which its captures then share.
 */
#include "app/window_capture.h"

#include <utility>

namespace kavlon::app {

std::vector<WindowCapture> take_window_captures(std::vector<gui::InputEvent>& events) {
  std::vector<WindowCapture> captures;
  const gui::Pixels* taken = nullptr;
  std::shared_ptr<const remote::ScreenImage> image;
  for (gui::InputEvent& event : events) {
    if (event.kind != gui::InputEvent::Kind::capture || !event.picture) continue;
    // Only the latest picture is remembered, so captures sharing one must follow each other; its
    // bytes are gone after the move.
    if (event.picture.get() != taken) {
      taken = event.picture.get();
      gui::Pixels& picture = *event.picture;
      image = std::make_shared<const remote::ScreenImage>(
          remote::ScreenImage{static_cast<std::uint64_t>(std::max(picture.width, 0)),
                              static_cast<std::uint64_t>(std::max(picture.height, 0)), std::move(picture.rgba)});
    }
    captures.push_back({event.tag, image});
  }
  return captures;
}

}  // namespace kavlon::app
