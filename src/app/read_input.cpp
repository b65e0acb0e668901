#include "app/read_input.h"

namespace kavlon::app {

void read_input(const std::vector<gui::InputEvent>& events, FrameInput& in, bool& quit) {
  using Kind = gui::InputEvent::Kind;
  for (const auto& e : events) {
    switch (e.kind) {
      case Kind::quit:
        quit = true;
        break;
      case Kind::key_down:
        in.interaction = true;
        // A held key repeats; a toggle must not follow it (every reopening would start afresh).
        if (!e.repeat && (e.key == gui::Key::f1 || (e.key == gui::Key::comma && e.ctrl))) {
          in.owner_center_toggle = !in.owner_center_toggle;
        }
        if (e.key == gui::Key::escape) in.escape = true;
        break;
      case Kind::key_up:
      case Kind::text:
      case Kind::pointer_button:
      case Kind::wheel:
      case Kind::touch:
        in.interaction = true;
        break;
      case Kind::pointer_move:  // movement alone is no interaction
      case Kind::capture:       // taken by take_window_captures
      case Kind::other:
        break;
    }
  }
}

void read_board_keys(const std::vector<gui::KeyPress>& keys, FrameInput& in) {
  for (const gui::KeyPress& k : keys) {
    if (k.key == gui::Key::page_up) ++in.page_up;
    if (k.key == gui::Key::page_down) ++in.page_down;
    if (k.key == gui::Key::home) in.home = true;
  }
}

}  // namespace kavlon::app
