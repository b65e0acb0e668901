/*
 * Judges a press by asking ShownScreen::at what lies under the same spot in two screens, the one
 * kept from the last press that landed and the present one, and comparing the two answers.
 */
#include "gui/tap_burst.h"

#include <algorithm>

namespace kavlon::gui {

namespace {

bool contains(const Rect& r, Vec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

bool same(const std::optional<ShownScreen::Control>& a, const std::optional<ShownScreen::Control>& b) {
  // Two empty spots count as the same, so a repeated tap on bare background still lands.
  if (!a || !b) return !a && !b;
  return a->id == b->id && a->look == b->look;
}

}  // namespace

std::optional<ShownScreen::Control> ShownScreen::at(Vec2 p) const {
  auto front = std::find_if(windows.rbegin(), windows.rend(), [&](const Window& w) { return contains(w.rect, p); });
  if (front == windows.rend()) return std::nullopt;
  for (std::uint32_t window = front->id; window != 0;) {
    for (auto c = controls.rbegin(); c != controls.rend(); ++c) {
      if (c->window == window && contains(c->rect, p)) return *c;
    }
    const auto w = std::find_if(windows.begin(), windows.end(), [&](const Window& x) { return x.id == window; });
    window = w != windows.end() ? w->parent : 0;
  }
  return std::nullopt;
}

bool TapBurst::press(Vec2 p, double now, const ShownScreen& shown) {
  const bool in_burst = last_press_ && now >= *last_press_ && now - *last_press_ < kBurstSeconds;
  // A press held back still belongs to the burst: a finger that keeps landing waits for a pause.
  last_press_ = now;
  // A held press leaves landed_ and new_view_ as they were, so the next press of the burst is
  // still judged against the last landing.
  if (in_burst && (new_view_ || !same(landed_.at(p), shown.at(p)))) return false;
  landed_ = shown;
  new_view_ = false;
  return true;
}

}  // namespace kavlon::gui
