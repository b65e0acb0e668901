#pragma once
// Damage: which pixels of the window may look different from the last presented frame.
//
// The toolkit rebuilds the whole frame every time, but most of it is the same from one frame
// to the next. DamageTracker compares each frame's draw data with the previous frame's, shape
// by shape (a glyph, a filled rectangle: the triangles one drawing call made), and answers with
// the rectangles that must be painted again. Everything a shape shows is in its hash (its
// vertices and indices, its command's clip rectangle and texture id), except the pixels of
// its texture: a texture that changes under the same id is announced through DamageMarks, as
// is any other change the draw data cannot show.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gui/geometry.h"

struct ImDrawData;

namespace kavlon::gui {

using TextureId = void*;  // the toolkit's texture identifier

// Pixel rectangle in the framebuffer, top-left origin; min inclusive, max exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t(x1 - x0) * (y1 - y0); }
  PixelRect intersected(const PixelRect& o) const;
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect united(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

// Changes announced by the program for the next comparison. Frame-loop thread only.
class DamageMarks {
 public:
  // The pixels of this texture changed (a picture or a video frame replaced in place).
  void texture_changed(TextureId id) { textures_.push_back(id); }
  // This area of the window, in points, must be painted again.
  void area_changed(Rect area) { areas_.push_back(area); }
  // The whole window must be painted again (new font atlas, lost window contents).
  void everything_changed() { all_ = true; }

  std::span<const TextureId> textures() const { return textures_; }
  std::span<const Rect> areas() const { return areas_; }
  bool all() const { return all_; }
  void clear();

 private:
  std::vector<TextureId> textures_;
  std::vector<Rect> areas_;
  bool all_ = false;
};

struct Damage {
  std::vector<PixelRect> rects;  // disjoint, few; empty when nothing changed
  bool full = false;             // rects is the whole framebuffer
  std::int64_t area() const;
};

class DamageTracker {
 public:
  // Above this share of the framebuffer, or this many rectangles, the whole frame is painted:
  // one pass is then cheaper than many scissored ones. Both are known before the merge ends:
  // changed tiles that cover the share are not merged at all, and the merge stops once it
  // holds more rectangles, so scattered changes cost little to give up on.
  static constexpr double kFullShare = 0.6;
  static constexpr std::size_t kMaxRects = 64;
  // Pixels. Shapes are compared tile by tile, and what changed in each tile becomes one box:
  // a scrolling text repaints its box, not each of its glyphs.
  static constexpr int kTile = 32;

  // Compares `frame` (rendered into a framebuffer of `fb_width` x `fb_height` pixels) with the
  // frame of the previous call and remembers it for the next. The first frame, a new
  // framebuffer size and marks.all() give the whole framebuffer.
  Damage compare(const ImDrawData& frame, int fb_width, int fb_height, const DamageMarks& marks);
  // The next comparison gives the whole framebuffer.
  void reset() { valid_ = false; }

  // One shape: the triangles of one drawing call, found as the runs of triangles that use
  // vertices of their own (the toolkit gives each call fresh vertices). Where it lies in the
  // draw data lets a renderer paint only the shapes that reach a damaged rectangle.
  struct Shape {
    std::uint64_t hash = 0;
    PixelRect bounds;  // what it may paint: its geometry within its clip rectangle, in pixels
    TextureId texture = nullptr;
    int list = -1;                // draw list; -1 for a callback, which may paint anywhere
    int command = 0;              // command within the list
    std::uint32_t first = 0, end = 0;    // its indices: [first, end) after the command's IdxOffset
    std::uint32_t lowest = 0, highest = 0;  // the vertices they use, after the command's VtxOffset
  };
  struct Frame {
    std::vector<Shape> shapes;
    int tiles_x = 0, tiles_y = 0;
    std::vector<std::uint32_t> tile_start;   // tiles_x * tiles_y + 1 offsets into tile_shapes
    std::vector<std::uint32_t> tile_shapes;  // indices into shapes, in drawing order
    std::vector<std::uint64_t> tile_hash;    // the ordered shapes of each tile, hashed
  };

  // The shapes of the frame compared last.
  const Frame& frame() const { return previous_; }

 private:
  Frame previous_;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
};

// The shapes of `frame` as the tracker sees them, for a framebuffer of the given size.
DamageTracker::Frame compute_damage_frame(const ImDrawData& frame, int fb_width, int fb_height);

// The pixels that `shape` of `frame` paints over whatever lies beneath it: those wholly inside
// an axis-aligned rectangle filled in opaque colours from the white pixel (at `white_uv`) of
// the texture `white`. Empty for any other shape. Its clip rectangle is not applied.
PixelRect opaque_cover(const ImDrawData& frame, const DamageTracker::Shape& shape, TextureId white, Vec2 white_uv);

// Boxes to paint for a set of changed rectangles.
struct MergedBoxes {
  std::vector<PixelRect> boxes;  // disjoint, covering every rectangle; empty when given up
  bool gave_up = false;          // more than the limit: paint everything instead
  std::size_t comparisons = 0;   // pairs of boxes weighed, for tests and benchmarks
};

// Disjoint boxes covering `rects`: any two that overlap, or whose bounding box is hardly
// larger than both together (a quarter more), become their bounding box, until no two can.
// Few boxes, at the price of a little area painted for nothing. One pass over the rectangles
// from top to bottom, each joined with the boxes it reaches (and those the grown box reaches
// in turn); the pass gives up as soon as it holds more than `max_boxes` boxes, so it weighs at
// most about 2 x rects x max_boxes pairs.
MergedBoxes compute_merged_boxes(std::vector<PixelRect> rects, std::size_t max_boxes = SIZE_MAX);

// What to paint for `runs`, the disjoint boxes of what changed in rows of tiles, and `marked`,
// the rectangles marks add, in a framebuffer of `fb_width` x `fb_height` pixels: few disjoint
// boxes covering them all, or the whole framebuffer (full) when there would be more than
// DamageTracker::kMaxRects boxes or they would cover more than DamageTracker::kFullShare.
Damage compute_damage_boxes(std::vector<PixelRect> runs, std::span<const PixelRect> marked, int fb_width, int fb_height);

// `damage` with `band` to be painted as well, its rectangles still disjoint: each rectangle of
// `damage` as it is, and what the band holds outside them, cut into pieces around them. A changed
// rectangle is painted whole, with the shapes it takes in any other frame: a software rasteriser
// may round a glyph one level apart when its draw holds only the later part of its text, so
// cutting a changed part would leave it a shade off the whole picture for the rest of the
// minute. A whole framebuffer holds the band already and is returned as it is.
Damage compute_damage_with_band(Damage damage, const PixelRect& band);

}  // namespace kavlon::gui
