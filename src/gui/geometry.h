#pragma once
// Plain geometry and colour values of the toolkit layer, free of any ImGui type so layout code
// and its tests can use them directly.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kavlon::gui {

struct Vec2 {
  float x = 0;
  float y = 0;
  bool operator==(const Vec2&) const = default;
};

// Axis-aligned rectangle in points, min inclusive, max exclusive.
struct Rect {
  Vec2 min;
  Vec2 max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  Rect shrunk(float left, float top, float right, float bottom) const {
    return {{min.x + left, min.y + top}, {max.x - right, max.y - bottom}};
  }
  Rect shrunk(float all) const { return shrunk(all, all, all, all); }
  Rect intersected(const Rect& o) const {
    Rect r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
  }
  bool contains(const Rect& o) const {
    return o.min.x >= min.x && o.min.y >= min.y && o.max.x <= max.x && o.max.y <= max.y;
  }
  bool operator==(const Rect&) const = default;
};

inline Rect rect_xywh(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

// The smallest rectangle on whole points that holds `r`. A clip rectangle goes to the GPU as
// a scissor box of whole pixels whose corner and size are truncated, which drops the last
// pixel column or row of a cell with fractional edges (a 1-point rule or frame edge drawn
// there vanishes): clips are handed over rounded outward instead.
inline Rect rounded_outward(Rect r) {
  return {{std::floor(r.min.x), std::floor(r.min.y)}, {std::ceil(r.max.x), std::ceil(r.max.y)}};
}

// Straight (not premultiplied) RGBA, 8 bits per channel, as the toolkit blends it.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const Color&) const = default;
};

constexpr Color rgb(std::uint32_t hex) {
  return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex), 255};
}

// A colour given with premultiplied channels, converted to straight alpha (rounded half up).
constexpr Color from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](std::uint8_t c) {
    const unsigned v = (static_cast<unsigned>(c) * 255u * 2u + a) / (2u * a);
    return static_cast<std::uint8_t>(std::min(v, 255u));
  };
  return {un(r), un(g), un(b), a};
}

// Straight colour to premultiplied channels (each × a / 255, rounded half up).
constexpr Color to_premultiplied(Color c) {
  auto pm = [a = c.a](std::uint8_t v) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(v) * a * 2u + 255u) / 510u);
  };
  return {pm(c.r), pm(c.g), pm(c.b), c.a};
}

// Scales every premultiplied channel of `c` by f (rounded half up, capped at 255) and returns
// the straight colour: a factor below 1 makes a colour darker and more transparent alike.
Color scale_premultiplied(Color c, float f);

inline std::uint32_t to_imgui(Color c) {
  return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
         (static_cast<std::uint32_t>(c.b) << 16) | (static_cast<std::uint32_t>(c.a) << 24);
}

enum class Align { left, center, right };

}  // namespace kavlon::gui
