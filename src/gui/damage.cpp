#include "gui/damage.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>

namespace kavlon::gui {

namespace {

// Two boxes become their bounding box when that paints at most this much more than both.
constexpr double kMergeSlack = 1.25;

// A fast 64-bit streaming hash. It only tells frames apart, is never stored, and a rare
// collision costs at most one stale area until the next full repaint.
constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v;
  h *= kMul;
  return h ^ (h >> 29);
}

std::uint64_t mix_bytes(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    h = mix(h, v);
  }
  if (n > 0) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, n);
    h = mix(h, v ^ (std::uint64_t{n} << 56));
  }
  return h;
}

std::uint64_t mix_float(std::uint64_t h, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return mix(h, bits);
}

// Points to framebuffer pixels, grown to whole pixels (a triangle covers only the pixels whose
// centres lie inside it) and kept inside the framebuffer.
PixelRect to_pixels(float x0, float y0, float x1, float y1, const ImDrawData& d, int w, int h) {
  const float sx = d.FramebufferScale.x, sy = d.FramebufferScale.y;
  const auto clamp = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi))); };
  PixelRect r{clamp(std::floor((x0 - d.DisplayPos.x) * sx), w), clamp(std::floor((y0 - d.DisplayPos.y) * sy), h),
              clamp(std::ceil((x1 - d.DisplayPos.x) * sx), w), clamp(std::ceil((y1 - d.DisplayPos.y) * sy), h)};
  if (r.empty()) return {};
  return r;
}

bool contains_sorted(const std::vector<std::uint64_t>& sorted, std::uint64_t h) {
  return std::binary_search(sorted.begin(), sorted.end(), h);
}

std::vector<std::uint64_t> sorted_hashes(const DamageTracker::Frame& f) {
  std::vector<std::uint64_t> v;
  v.reserve(f.shapes.size());
  for (const auto& s : f.shapes) v.push_back(s.hash);
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

PixelRect PixelRect::intersected(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  if (r.empty()) return {};
  return r;
}

PixelRect PixelRect::united(const PixelRect& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void DamageMarks::clear() {
  textures_.clear();
  areas_.clear();
  all_ = false;
}

std::int64_t Damage::area() const {
  std::int64_t a = 0;
  for (const PixelRect& r : rects) a += r.area();
  return a;
}

namespace {

// Appends the shapes of one draw command: runs of triangles whose vertices all come after the
// previous run's. Each run is hashed with its command's texture and clip rectangle, its
// indices relative to its first vertex (the same shape drawn after more or fewer vertices than
// last time hashes alike) and its vertices.
void add_shapes(int list_index, int cmd_index, const ImDrawData& frame, int fb_width, int fb_height,
                std::vector<DamageTracker::Shape>& out) {
  const ImDrawList& list = *frame.CmdLists[list_index];
  const ImDrawCmd& cmd = list.CmdBuffer[cmd_index];
  std::uint64_t base = mix(2, reinterpret_cast<std::uintptr_t>(cmd.TextureId));
  base = mix_float(mix_float(mix_float(mix_float(base, cmd.ClipRect.x), cmd.ClipRect.y), cmd.ClipRect.z), cmd.ClipRect.w);
  const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
  auto emit = [&](unsigned from, unsigned to, unsigned lo, unsigned hi) {
    float x0 = vtx[lo].pos.x, y0 = vtx[lo].pos.y, x1 = x0, y1 = y0;
    for (unsigned v = lo; v <= hi; ++v) {
      x0 = std::min(x0, vtx[v].pos.x);
      y0 = std::min(y0, vtx[v].pos.y);
      x1 = std::max(x1, vtx[v].pos.x);
      y1 = std::max(y1, vtx[v].pos.y);
    }
    DamageTracker::Shape s;
    s.bounds = to_pixels(std::max(x0, cmd.ClipRect.x), std::max(y0, cmd.ClipRect.y), std::min(x1, cmd.ClipRect.z),
                         std::min(y1, cmd.ClipRect.w), frame, fb_width, fb_height);
    if (s.bounds.empty()) return;  // paints nothing
    std::uint64_t h = mix(base, to - from);
    std::uint64_t packed = 0;
    for (unsigned i = from; i < to; ++i) {
      packed = (packed << 16) | static_cast<std::uint16_t>(idx[i] - lo);
      if ((i - from) % 4 == 3) h = mix(h, packed);
    }
    h = mix(h, packed);
    s.hash = mix_bytes(h, vtx + lo, static_cast<std::size_t>(hi - lo + 1) * sizeof(ImDrawVert));
    s.texture = cmd.TextureId;
    s.list = list_index;
    s.command = cmd_index;
    s.first = from;
    s.end = to;
    s.lowest = lo;
    s.highest = hi;
    out.push_back(s);
  };
  const unsigned count = cmd.ElemCount - cmd.ElemCount % 3;
  if (count == 0) return;
  unsigned from = 0, lo = idx[0], hi = idx[0];
  for (unsigned i = 0; i < count; i += 3) {
    const unsigned a = idx[i], b = idx[i + 1], c = idx[i + 2];
    const unsigned t_lo = std::min({a, b, c}), t_hi = std::max({a, b, c});
    if (i > from && t_lo > hi) {
      emit(from, i, lo, hi);
      from = i;
      lo = t_lo;
      hi = t_hi;
    } else {
      lo = std::min(lo, t_lo);
      hi = std::max(hi, t_hi);
    }
  }
  emit(from, count, lo, hi);
}

// The shapes of the frame, in drawing order.
std::vector<DamageTracker::Shape> compute_shapes(const ImDrawData& frame, int fb_width, int fb_height) {
  std::vector<DamageTracker::Shape> shapes;
  const PixelRect screen{0, 0, fb_width, fb_height};
  for (int n = 0; n < frame.CmdListsCount; ++n) {
    const ImDrawList* list = frame.CmdLists[n];
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback != nullptr) {
        // Whatever a callback does, it may do anywhere.
        DamageTracker::Shape s;
        s.hash = mix(mix(1, reinterpret_cast<std::uintptr_t>(cmd.UserCallback)),
                     reinterpret_cast<std::uintptr_t>(cmd.UserCallbackData));
        s.bounds = screen;
        shapes.push_back(s);
        continue;
      }
      add_shapes(n, c, frame, fb_width, fb_height, shapes);
    }
  }
  return shapes;
}

// Places each shape in the tiles it reaches, and hashes each tile's shapes in order.
void place_in_tiles(DamageTracker::Frame& f, int fb_width, int fb_height) {
  constexpr int T = DamageTracker::kTile;
  f.tiles_x = (fb_width + T - 1) / T;
  f.tiles_y = (fb_height + T - 1) / T;
  const std::size_t tiles = static_cast<std::size_t>(std::max(f.tiles_x, 0)) * static_cast<std::size_t>(std::max(f.tiles_y, 0));
  f.tile_start.assign(tiles + 1, 0);
  f.tile_hash.assign(tiles, 0);
  auto for_tiles = [&](const PixelRect& b, auto&& fn) {
    for (int ty = b.y0 / T; ty <= (b.y1 - 1) / T; ++ty) {
      for (int tx = b.x0 / T; tx <= (b.x1 - 1) / T; ++tx) fn(static_cast<std::size_t>(ty) * f.tiles_x + tx);
    }
  };
  for (const auto& s : f.shapes) for_tiles(s.bounds, [&](std::size_t t) { ++f.tile_start[t + 1]; });
  for (std::size_t t = 0; t < tiles; ++t) f.tile_start[t + 1] += f.tile_start[t];
  f.tile_shapes.resize(f.tile_start[tiles]);
  std::vector<std::uint32_t> fill(f.tile_start.begin(), f.tile_start.end() - 1);
  for (std::uint32_t i = 0; i < f.shapes.size(); ++i) {
    for_tiles(f.shapes[i].bounds, [&](std::size_t t) {
      f.tile_shapes[fill[t]++] = i;
      f.tile_hash[t] = mix(f.tile_hash[t] + 1, f.shapes[i].hash);
    });
  }
}

// The same shapes in the same places and order: the tiles would come out as they are.
bool same_shapes(const std::vector<DamageTracker::Shape>& a, const std::vector<DamageTracker::Shape>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DamageTracker::Shape& x, const DamageTracker::Shape& y) {
    return x.hash == y.hash && x.bounds == y.bounds;
  });
}

}  // namespace

DamageTracker::Frame compute_damage_frame(const ImDrawData& frame, int fb_width, int fb_height) {
  DamageTracker::Frame f;
  f.shapes = compute_shapes(frame, fb_width, fb_height);
  place_in_tiles(f, fb_width, fb_height);
  return f;
}

PixelRect opaque_cover(const ImDrawData& frame, const DamageTracker::Shape& shape, TextureId white, Vec2 white_uv) {
  // One quad: two triangles over four vertices of their own, as a rectangle fill makes.
  if (white == nullptr || shape.list < 0 || shape.texture != white || shape.end - shape.first != 6 || shape.highest - shape.lowest != 3) {
    return {};
  }
  const ImDrawList& list = *frame.CmdLists[shape.list];
  const ImDrawCmd& cmd = list.CmdBuffer[shape.command];
  const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset + shape.lowest;
  const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset + shape.first;
  float x0 = v[0].pos.x, y0 = v[0].pos.y, x1 = x0, y1 = y0;
  for (int i = 0; i < 4; ++i) {
    // Opaque, and from the white pixel alone: what lies beneath cannot show through.
    if (((v[i].col >> IM_COL32_A_SHIFT) & 0xFF) != 0xFF || v[i].uv.x != white_uv.x || v[i].uv.y != white_uv.y) return {};
    x0 = std::min(x0, v[i].pos.x);
    y0 = std::min(y0, v[i].pos.y);
    x1 = std::max(x1, v[i].pos.x);
    y1 = std::max(y1, v[i].pos.y);
  }
  if (!(x0 < x1 && y0 < y1)) return {};
  // The four corners, each once...
  unsigned corners = 0;
  for (int i = 0; i < 4; ++i) {
    const bool right = v[i].pos.x == x1, bottom = v[i].pos.y == y1;
    if ((!right && v[i].pos.x != x0) || (!bottom && v[i].pos.y != y0)) return {};
    corners |= 1u << ((right ? 2 : 0) + (bottom ? 1 : 0));
  }
  if (corners != 0xF) return {};
  // ...and two triangles that meet along a diagonal, so that together they are the rectangle.
  unsigned a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = static_cast<unsigned>(idx[i]) - shape.lowest;
    b[i] = static_cast<unsigned>(idx[i + 3]) - shape.lowest;
  }
  if (a[0] == a[1] || a[1] == a[2] || a[0] == a[2] || b[0] == b[1] || b[1] == b[2] || b[0] == b[2]) return {};
  unsigned shared[3];
  int n = 0;
  for (unsigned i : a) {
    if (std::find(std::begin(b), std::end(b), i) != std::end(b)) shared[n++] = i;
  }
  if (n != 2 || v[shared[0]].pos.x == v[shared[1]].pos.x || v[shared[0]].pos.y == v[shared[1]].pos.y) return {};
  // Pixels wholly inside: their centres are covered whatever the rasteriser's rounding.
  const float sx = frame.FramebufferScale.x, sy = frame.FramebufferScale.y;
  const PixelRect r{static_cast<int>(std::ceil((x0 - frame.DisplayPos.x) * sx)), static_cast<int>(std::ceil((y0 - frame.DisplayPos.y) * sy)),
                    static_cast<int>(std::floor((x1 - frame.DisplayPos.x) * sx)), static_cast<int>(std::floor((y1 - frame.DisplayPos.y) * sy))};
  if (r.empty()) return {};
  return r;
}

MergedBoxes compute_merged_boxes(std::vector<PixelRect> rects, std::size_t max_boxes) {
  MergedBoxes out;
  std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
  // Top to bottom: the boxes that grow are the ones just above, and changes scattered over the
  // screen pile up boxes early, where the pass gives up.
  std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) { return std::tie(a.y0, a.x0) < std::tie(b.y0, b.x0); });
  const auto joins = [&](const PixelRect& a, const PixelRect& b) {
    ++out.comparisons;
    if (!a.intersected(b).empty()) return true;
    return static_cast<double>(a.united(b).area()) <= kMergeSlack * static_cast<double>(a.area() + b.area());
  };
  // The boxes never join one another: each new one takes in every box it joins before it is
  // kept, and a grown box is weighed again against all.
  std::vector<PixelRect>& boxes = out.boxes;
  for (PixelRect grown : rects) {
    for (std::size_t k = 0; k < boxes.size();) {
      if (!joins(grown, boxes[k])) {
        ++k;
        continue;
      }
      grown = grown.united(boxes[k]);
      boxes[k] = boxes.back();
      boxes.pop_back();
      k = 0;
    }
    boxes.push_back(grown);
    if (boxes.size() > max_boxes) {
      boxes.clear();
      out.gave_up = true;
      break;
    }
  }
  return out;
}

Damage compute_damage_boxes(std::vector<PixelRect> runs, std::span<const PixelRect> marked, int fb_width, int fb_height) {
  Damage d;
  const double screen = static_cast<double>(fb_width) * fb_height;
  std::int64_t changed = 0;
  for (const PixelRect& r : runs) changed += r.area();
  // The runs are disjoint: when they alone cover the share, so would any merge of them.
  bool full = static_cast<double>(changed) > DamageTracker::kFullShare * screen;
  if (!full) {
    runs.insert(runs.end(), marked.begin(), marked.end());
    MergedBoxes merged = compute_merged_boxes(std::move(runs), DamageTracker::kMaxRects);
    d.rects = std::move(merged.boxes);
    full = merged.gave_up || static_cast<double>(d.area()) > DamageTracker::kFullShare * screen;
  }
  if (full) {
    d.rects.assign(1, PixelRect{0, 0, fb_width, fb_height});
    if (d.rects[0].empty()) d.rects.clear();
    d.full = true;
  }
  return d;
}

Damage compute_damage_with_band(Damage damage, const PixelRect& band) {
  if (damage.full || band.empty()) return damage;
  // The band gives way: each changed rectangle takes out of the pieces it reaches what it covers,
  // leaving up to four (above, below, left, right of it, within the piece).
  std::vector<PixelRect> pieces{band}, left;
  for (const PixelRect& r : damage.rects) {
    left.clear();
    for (const PixelRect& p : pieces) {
      if (p.intersected(r).empty()) {
        left.push_back(p);
        continue;
      }
      const int y0 = std::max(p.y0, r.y0), y1 = std::min(p.y1, r.y1);
      const PixelRect around[] = {{p.x0, p.y0, p.x1, r.y0}, {p.x0, r.y1, p.x1, p.y1}, {p.x0, y0, r.x0, y1}, {r.x1, y0, p.x1, y1}};
      for (const PixelRect& a : around) {
        const PixelRect kept = a.intersected(p);
        if (!kept.empty()) left.push_back(kept);
      }
    }
    pieces.swap(left);
  }
  damage.rects.insert(damage.rects.end(), pieces.begin(), pieces.end());
  return damage;
}

Damage DamageTracker::compare(const ImDrawData& frame, int fb_width, int fb_height, const DamageMarks& marks) {
  std::vector<Shape> shapes = compute_shapes(frame, fb_width, fb_height);
  bool full = !valid_ || fb_width != width_ || fb_height != height_ || marks.all();
  // Most frames of a board show what the last one did: those need no tiles, only the new
  // frame's shapes, where the painter looks them up in its draw data.
  if (!full && marks.textures().empty() && marks.areas().empty() && same_shapes(shapes, previous_.shapes)) {
    previous_.shapes = std::move(shapes);
    return {};
  }
  Frame next;
  next.shapes = std::move(shapes);
  place_in_tiles(next, fb_width, fb_height);
  Damage d;
  if (!full) {
    const std::vector<std::uint64_t> in_old = sorted_hashes(previous_);
    const std::vector<std::uint64_t> in_new = sorted_hashes(next);
    // What changed in each tile, as one box.
    std::vector<PixelRect> box(next.tile_hash.size());
    std::vector<std::uint64_t> kept_new, kept_old;
    for (std::size_t t = 0; t < next.tile_hash.size(); ++t) {
      if (next.tile_hash[t] == previous_.tile_hash[t]) continue;
      const int tx = static_cast<int>(t) % next.tiles_x, ty = static_cast<int>(t) / next.tiles_x;
      const PixelRect tile = PixelRect{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile}.intersected(
          {0, 0, fb_width, fb_height});
      // Shapes found in both frames keep their pixels where only they paint, provided they
      // come in the same order: then only the shapes one frame lacks need repainting.
      kept_new.clear();
      kept_old.clear();
      for (auto i = next.tile_start[t]; i < next.tile_start[t + 1]; ++i) {
        const auto h = next.shapes[next.tile_shapes[i]].hash;
        if (contains_sorted(in_old, h)) kept_new.push_back(h);
      }
      for (auto i = previous_.tile_start[t]; i < previous_.tile_start[t + 1]; ++i) {
        const auto h = previous_.shapes[previous_.tile_shapes[i]].hash;
        if (contains_sorted(in_new, h)) kept_old.push_back(h);
      }
      if (kept_new != kept_old) {
        box[t] = tile;
        continue;
      }
      auto grow = [&](const PixelRect& r) { box[t] = box[t].united(r.intersected(tile)); };
      for (auto i = next.tile_start[t]; i < next.tile_start[t + 1]; ++i) {
        const Shape& s = next.shapes[next.tile_shapes[i]];
        if (!contains_sorted(in_old, s.hash)) grow(s.bounds);
      }
      for (auto i = previous_.tile_start[t]; i < previous_.tile_start[t + 1]; ++i) {
        const Shape& s = previous_.shapes[previous_.tile_shapes[i]];
        if (!contains_sorted(in_new, s.hash)) grow(s.bounds);
      }
    }
    // The boxes of neighbouring tiles in a row become one; compute_damage_boxes joins rows.
    std::vector<PixelRect> runs;
    for (int ty = 0; ty < next.tiles_y; ++ty) {
      PixelRect run;
      for (int tx = 0; tx < next.tiles_x; ++tx) {
        const PixelRect& b = box[static_cast<std::size_t>(ty) * next.tiles_x + tx];
        if (b.empty()) {
          if (!run.empty()) runs.push_back(run);
          run = {};
          continue;
        }
        run = run.united(b);
      }
      if (!run.empty()) runs.push_back(run);
    }
    std::vector<PixelRect> marked;
    for (TextureId id : marks.textures()) {
      PixelRect drawn;  // everything drawn with the texture, as one box
      for (const Shape& s : next.shapes) {
        if (s.texture == id) drawn = drawn.united(s.bounds);
      }
      marked.push_back(drawn);
    }
    for (const Rect& a : marks.areas()) marked.push_back(to_pixels(a.min.x, a.min.y, a.max.x, a.max.y, frame, fb_width, fb_height));
    d = compute_damage_boxes(std::move(runs), marked, fb_width, fb_height);
    full = d.full;
  }
  if (full) {
    d.rects.assign(1, PixelRect{0, 0, fb_width, fb_height});
    if (d.rects[0].empty()) d.rects.clear();
    d.full = true;
  }
  previous_ = std::move(next);
  width_ = fb_width;
  height_ = fb_height;
  valid_ = true;
  return d;
}

}  // namespace kavlon::gui
