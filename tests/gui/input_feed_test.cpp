// The feed that hands keys and text to the toolkit one frame at a time: nothing lost, nothing
// reordered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/input_feed.h"

namespace kavlon::gui {
namespace {

// A frame's events in a short form: "+bs" a press, "*bs" a held key's repeat, "-bs" a release,
// "'a'" text.
std::string shown(const std::vector<FeedEvent>& events) {
  std::string out;
  for (const FeedEvent& e : events) {
    if (!out.empty()) out += " ";
    if (e.kind == FeedEvent::Kind::text) {
      out += "'" + e.text + "'";
      continue;
    }
    out += e.down ? (e.repeat ? "*" : "+") : "-";
    switch (e.key) {
      case Key::backspace: out += "bs"; break;
      case Key::enter: out += "enter"; break;
      case Key::left: out += "left"; break;
      case Key::a: out += "a"; break;
      case Key::tab: out += "tab"; break;
      default: out += "?"; break;
    }
  }
  return out;
}

std::vector<std::string> frames(InputFeed& feed, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(shown(feed.take_frame()));
  return out;
}

TEST(InputFeed, ATapWithinOneFrameIsSeenDownThenUp) {
  InputFeed feed;
  feed.push_tap(Key::backspace);
  EXPECT_EQ(frames(feed, 3), (std::vector<std::string>{"+bs", "-bs", ""}));
  EXPECT_FALSE(feed.pending());
}

TEST(InputFeed, EveryTapOfABurstGetsItsOwnPress) {
  InputFeed feed;
  for (int i = 0; i < 3; ++i) feed.push_tap(Key::backspace);
  EXPECT_EQ(frames(feed, 7), (std::vector<std::string>{"+bs", "-bs", "+bs", "-bs", "+bs", "-bs", ""}));
}

TEST(InputFeed, TextAfterAnEditingKeyWaitsForTheNextFrame) {
  struct Case {
    std::string name;
    std::vector<FeedEvent> pushed;
    std::vector<std::string> expected;
  };
  auto key = [](Key k, bool down) { return FeedEvent{FeedEvent::Kind::key, k, down}; };
  auto text = [](std::string t) { return FeedEvent{FeedEvent::Kind::text, Key::unknown, false, {}, std::move(t)}; };
  const std::vector<Case> cases = {
      // The toolkit reads a frame's text before its keys: text first is already in order.
      {"text then BackSpace", {text("a"), key(Key::backspace, true)}, {"'a' +bs", ""}},
      {"BackSpace then text", {key(Key::backspace, true), text("a")}, {"+bs", "'a'"}},
      // A letter's key and its character arrive together, as a keyboard sends them.
      {"a letter", {key(Key::a, true), text("a"), key(Key::a, false)}, {"+a 'a'", "-a"}},
      {"two keys at once", {key(Key::left, true), key(Key::enter, true)}, {"+left +enter", ""}},
      // A repeat of a held key changes nothing and comes marked; a release never pressed is
      // left out.
      {"repeat", {key(Key::tab, true), key(Key::tab, true), key(Key::enter, false)}, {"+tab *tab", ""}},
  };
  for (const Case& c : cases) {
    InputFeed feed;
    for (const FeedEvent& e : c.pushed) {
      if (e.kind == FeedEvent::Kind::text) {
        feed.push_text(e.text);
      } else {
        feed.push_key(e.key, e.down);
      }
    }
    EXPECT_EQ(frames(feed, static_cast<int>(c.expected.size())), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace kavlon::gui
