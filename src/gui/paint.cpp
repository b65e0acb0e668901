/*
 * Paints a cell's shapes, images and text into an ImGui draw list and, while the context records,
 * notes what was painted. The primitives share one path: return early when there is nothing to
 * show, draw under a ClipScope, then hand a PaintItem to record(), which stamps it with the clip
 * and layer. Derived cells are copies that share the context and draw list, and child() and
 * scrolled() can only narrow the clip. Labels cut, reorder and measure their text before it
 * reaches text().
 */
#include "gui/paint.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace kavlon::gui {

namespace {

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

// Keeps the draw list clipped to one rectangle, rounded outward to whole pixels, for the
// duration of a paint call. Consecutive calls with the same rectangle merge into one draw
// command inside ImGui.
class ClipScope {
 public:
  ClipScope(ImDrawList* list, Rect clip) : list_(list) {
    const Rect r = rounded_outward(clip);
    // False makes this rectangle replace the list's current clip instead of being intersected with
    // it; nesting is already worked out in Ui's clip_.
    list_->PushClipRect(iv(r.min), iv(r.max), false);
  }
  ~ClipScope() { list_->PopClipRect(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  ImDrawList* list_;
};

}  // namespace

Ui::Ui(Context& ctx, ImDrawList* list, Rect rect, Rect clip, std::string layer)
    : ctx_(&ctx), list_(list), rect_(rect), clip_(clip.intersected(rect)), layer_(std::move(layer)) {}

Ui Ui::child(Rect r) const {
  Ui c = *this;
  c.rect_ = r;
  c.clip_ = clip_.intersected(r);
  return c;
}

Ui Ui::scrolled(Rect viewport, float offset) const {
  Ui c = *this;
  // Only the rectangle moves; the clip stays on the viewport. With a viewport from y 100 to 300
  // and an offset of 40, the rectangle spans 60 to 260, so content 40 points down lands on the
  // viewport's top edge.
  c.rect_ = {{viewport.min.x, viewport.min.y - offset}, {viewport.max.x, viewport.max.y - offset}};
  c.clip_ = clip_.intersected(viewport);
  return c;
}

void Ui::record(PaintItem item) const {
  if (!ctx_->recording()) return;
  item.clip = clip_;
  item.layer = layer_;
  ctx_->record().items.push_back(std::move(item));
}

void Ui::fill(Rect r, Color c, float rounding) const {
  if (c.a == 0 || r.empty()) return;
  {
    ClipScope clip(list_, clip_);
    list_->AddRectFilled(iv(r.min), iv(r.max), to_imgui(c), rounding);
  }
  PaintItem i;
  i.kind = PaintItem::Kind::fill;
  i.rect = r;
  i.color = c;
  i.rounding = rounding;
  record(std::move(i));
}

void Ui::fill_convex(std::span<const Vec2> points, Color c) const {
  if (c.a == 0 || points.size() < 3) return;
  std::vector<ImVec2> pts;
  pts.reserve(points.size());
  PaintItem i;
  i.kind = PaintItem::Kind::polygon;
  i.rect = {points[0], points[0]};
  for (const Vec2& p : points) {
    pts.push_back(iv(p));
    i.rect.min = {std::min(i.rect.min.x, p.x), std::min(i.rect.min.y, p.y)};
    i.rect.max = {std::max(i.rect.max.x, p.x), std::max(i.rect.max.y, p.y)};
  }
  {
    ClipScope clip(list_, clip_);
    list_->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), to_imgui(c));
  }
  i.points.assign(points.begin(), points.end());
  i.color = c;
  record(std::move(i));
}

void Ui::stroke(Rect r, Color c, float thickness, float rounding) const {
  if (c.a == 0 || thickness <= 0) return;
  {
    ClipScope clip(list_, clip_);
    list_->AddRect(iv(r.min), iv(r.max), to_imgui(c), rounding, 0, thickness);
  }
  PaintItem i;
  i.kind = PaintItem::Kind::stroke;
  i.rect = r;
  i.color = c;
  i.rounding = rounding;
  i.thickness = thickness;
  record(std::move(i));
}

void Ui::image(Rect r, TextureId texture, Color tint, Vec2 uv0, Vec2 uv1) const {
  if (texture == nullptr || tint.a == 0 || r.empty()) return;
  {
    ClipScope clip(list_, clip_);
    list_->AddImage(texture, iv(r.min), iv(r.max), iv(uv0), iv(uv1), to_imgui(tint));
  }
  PaintItem i;
  i.kind = PaintItem::Kind::image;
  i.rect = r;
  i.color = tint;
  record(std::move(i));
}

void Ui::text(Vec2 pos, std::string_view text, const TextStyle& style) const {
  const FontRef f = fonts().font(style.family, style.size);
  if (text.empty() || f.font == nullptr) return;
  const Vec2 size = measure(text, style);
  const Rect box{pos, {pos.x + size.x, pos.y + size.y}};
  // Text wholly outside the clip costs no drawing, but a recording context still gets its item.
  if (box.intersected(clip_).empty() && ctx_->recording() == false) return;
  {
    ClipScope clip(list_, clip_);
    const Rect r = rounded_outward(clip_);
    const ImVec4 cr(r.min.x, r.min.y, r.max.x, r.max.y);
    std::string mapped;
    const std::string_view drawn = glyph_text(text, mapped);
    list_->AddText(f.font, f.size, iv(pos), to_imgui(style.color), drawn.data(), drawn.data() + drawn.size(), 0.0f, &cr);
  }
  PaintItem i;
  i.kind = PaintItem::Kind::text;
  i.rect = box;
  i.color = style.color;
  // Notes the caller's text and requested size, not the mapped glyph text or f.size.
  i.text = std::string(text);
  i.size = style.size;
  i.family = std::string(style.family);
  record(std::move(i));
}

Vec2 Ui::measure(std::string_view text, const TextStyle& style) const {
  return fonts().measure(style.family, style.size, text);
}

MeasureFn Ui::measurer(const TextStyle& style) const {
  const FontLibrary* lib = &fonts();
  // The returned function can outlive `style`, whose family is only a view, so it owns a copy. The
  // font library is held by pointer and must outlive the function.
  std::string family(style.family);
  const float size = style.size;
  return [lib, family, size](std::string_view t) { return lib->measure(family, size, t).x; };
}

void Ui::text_block(Vec2 origin, const TextBlock& block, const TextStyle& style) const {
  for (const TextLine& l : block.lines) {
    const float top = origin.y + l.y;
    // Takes the font size as the line's height: at size 16 with the clip starting at y 100, a line
    // at 80 is skipped and one at 90 is kept. Skipped lines are not recorded either.
    if (top > clip_.max.y || top + style.size < clip_.min.y) continue;
    text({origin.x + l.x, top}, l.text, style);
  }
}

Rect Ui::label(std::string_view logical_text, const TextStyle& style, Align align, LineTransform transform) const {
  // A label is one line: a line break typed into a configured text would otherwise draw a
  // second line outside the cell's height.
  std::string one_line(logical_text);
  std::replace_if(one_line.begin(), one_line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  const std::string fitted = truncate_to_width(one_line, rect_.width(), measurer(style));
  const std::string drawn = transform ? transform(fitted) : fitted;
  // Measured after the transform, since alignment needs the width of what is drawn. In a cell from
  // x 100 to 300, text 80 wide starts at 160 centred and at 220 right-aligned.
  const Vec2 size = measure(drawn, style);
  float x = rect_.min.x;
  if (align == Align::center) x = rect_.min.x + (rect_.width() - size.x) / 2;
  if (align == Align::right) x = rect_.max.x - size.x;
  text({x, rect_.min.y}, drawn, style);
  return {{x, rect_.min.y}, {x + size.x, rect_.min.y + size.y}};
}

Rect Ui::centered_label(std::string_view logical_text, const TextStyle& style, LineTransform transform) const {
  const float h = style.size;
  Ui row = child({{rect_.min.x, rect_.center().y - h / 2}, {rect_.max.x, rect_.center().y + h / 2}});
  // child() has cut the clip to a row one font size high; the cell's own clip is put back so that
  // glyph parts reaching past that row still show.
  row.clip_ = clip_;
  return row.label(logical_text, style, Align::center, transform);
}

}  // namespace kavlon::gui
