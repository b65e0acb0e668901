#include "gui/input_feed.h"

#include <algorithm>

namespace kavlon::gui {

namespace {

std::size_t index_of(Key key) { return static_cast<std::size_t>(key); }

bool named(Key key) { return key != Key::unknown && key < Key::count; }

}  // namespace

bool is_editing_key(Key key) {
  switch (key) {
    case Key::tab:
    case Key::left:
    case Key::right:
    case Key::up:
    case Key::down:
    case Key::page_up:
    case Key::page_down:
    case Key::home:
    case Key::end:
    case Key::insert:
    case Key::del:
    case Key::backspace:
    case Key::enter:
    case Key::keypad_enter:
    case Key::escape:
      return true;
    default:
      return false;
  }
}

void InputFeed::push_key(Key key, bool down, Modifiers modifiers, bool from_screen) {
  FeedEvent e;
  e.kind = FeedEvent::Kind::key;
  e.key = key;
  e.down = down;
  e.modifiers = modifiers;
  e.from_screen = from_screen;
  queue_.push_back(std::move(e));
}

void InputFeed::push_text(std::string_view utf8, bool from_screen) {
  if (utf8.empty()) return;
  FeedEvent e;
  e.kind = FeedEvent::Kind::text;
  e.text = std::string(utf8);
  e.from_screen = from_screen;
  queue_.push_back(std::move(e));
}

void InputFeed::push_tap(Key key, Modifiers modifiers, bool from_screen) {
  push_key(key, true, modifiers, from_screen);
  push_key(key, false, modifiers, from_screen);
}

bool InputFeed::held(Key key) const { return named(key) && held_[index_of(key)]; }

std::vector<FeedEvent> InputFeed::take_frame() {
  std::vector<FeedEvent> out;
  std::vector<bool> changed(held_.size(), false);
  bool editing_key_seen = false;
  while (!queue_.empty()) {
    FeedEvent& e = queue_.front();
    if (e.kind == FeedEvent::Kind::text) {
      // The toolkit applies a frame's text before its keys: text typed after BackSpace waits.
      if (editing_key_seen) break;
      out.push_back(std::move(e));
      queue_.pop_front();
      continue;
    }
    if (named(e.key)) {
      const std::size_t i = index_of(e.key);
      if (held_[i] == e.down) {
        // A repeat of a held key, or a release never pressed: the state does not change. A
        // repeat still counts for the program's shortcuts (Page Up held steps day after day).
        if (e.down) {
          e.repeat = true;
          out.push_back(std::move(e));
        }
        queue_.pop_front();
        continue;
      }
      if (changed[i]) break;  // its second change this frame: seen only in the next
      changed[i] = true;
      held_[i] = e.down;
      if (e.down && is_editing_key(e.key)) editing_key_seen = true;
    }
    out.push_back(std::move(e));
    queue_.pop_front();
  }
  return out;
}

}  // namespace kavlon::gui
