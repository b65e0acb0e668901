#pragma once
// Keys and typed text on their way to the toolkit, one frame at a time.
//
// The toolkit (Dear ImGui 1.86) reads keys as a state per frame: a key pressed and released
// between two frames would never be seen down, and an on-screen keyboard or a quick typist
// sends exactly such taps. It also reads a frame's typed text before its keys. So events wait
// here in the order they came and each frame takes the longest run that the toolkit can read
// without losing or reordering anything: the run stops before a second change of a key already
// changed in this frame, and before text that follows an editing key. What is left goes to the
// next frame. Frame-loop thread only.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "gui/keys.h"

namespace kavlon::gui {

// Keyboard modifiers held with a key.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool operator==(const Modifiers&) const = default;
};

struct FeedEvent {
  enum class Kind { key, text };
  Kind kind = Kind::key;
  Key key = Key::unknown;  // key events; unknown: a key the toolkit does not name (a modifier)
  bool down = false;       // key events: pressed (true) or released
  Modifiers modifiers{};   // key events: the modifiers held
  std::string text{};      // text events: UTF-8
  bool from_screen = false;  // sent by the on-screen keyboard, not a physical key
  bool repeat = false;       // key events: a press of a key already held (the system repeating it)
};

class InputFeed {
 public:
  void push_key(Key key, bool down, Modifiers modifiers = {}, bool from_screen = false);
  void push_text(std::string_view utf8, bool from_screen = false);
  // A press and its release, read by the toolkit in two frames.
  void push_tap(Key key, Modifiers modifiers = {}, bool from_screen = false);

  // Events still waiting for a frame.
  bool pending() const { return !queue_.empty(); }
  // The events of the frame about to begin, in order; the keys' held state follows them. A
  // press of a key already held changes nothing and comes marked as a repeat; a release of a
  // key not held is left out.
  std::vector<FeedEvent> take_frame();
  bool held(Key key) const;

 private:
  std::deque<FeedEvent> queue_;
  std::vector<bool> held_ = std::vector<bool>(static_cast<std::size_t>(Key::count), false);
};

// Keys the toolkit acts on inside a text field without typing a character (BackSpace, the
// arrows, Enter, ...): their effect depends on the text typed before them.
bool is_editing_key(Key key);

}  // namespace kavlon::gui
