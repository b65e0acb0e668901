#pragma once
// Ui: one cell of the screen that a draw function fills. It knows its rectangle, clips
// everything it paints to its clip rectangle, paints through ImGui's draw list and, when the
// context records, notes every painted item.

#include <span>
#include <string>
#include <string_view>

#include "gui/context.h"
#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/layout.h"

struct ImDrawList;

namespace kavlon::gui {

using TextureId = void*;  // ImGui's texture identifier

struct TextStyle {
  std::string_view family = kProportional;
  float size = kDefaultTextSize;
  Color color{255, 255, 255, 255};
};

class Ui {
 public:
  Ui(Context& ctx, ImDrawList* list, Rect rect, Rect clip, std::string layer);

  Rect rect() const { return rect_; }
  Rect clip() const { return clip_; }
  Context& context() const { return *ctx_; }
  const FontLibrary& fonts() const { return ctx_->fonts(); }
  ImDrawList* draw_list() const { return list_; }
  const std::string& layer() const { return layer_; }

  // A cell inside this one; it clips to its own rectangle within this cell's clip.
  Ui child(Rect r) const;
  // A cell whose content starts `offset` points above `viewport`'s top and is clipped to the
  // viewport: a scroll region that applies its offset in the same frame.
  Ui scrolled(Rect viewport, float offset) const;

  void fill(Rect r, Color c, float rounding = 0) const;
  // Fills the convex polygon with these corners, in order (at least three).
  void fill_convex(std::span<const Vec2> points, Color c) const;
  void stroke(Rect r, Color c, float thickness, float rounding = 0) const;
  void image(Rect r, TextureId texture, Color tint, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) const;
  // Paints one line of text (already in drawing order) with its top left at `pos`.
  void text(Vec2 pos, std::string_view text, const TextStyle& style) const;

  Vec2 measure(std::string_view text, const TextStyle& style) const;
  MeasureFn measurer(const TextStyle& style) const;

  // Paints a laid-out block with its top left at `origin`, skipping lines outside the clip.
  void text_block(Vec2 origin, const TextBlock& block, const TextStyle& style) const;
  // A one-line label: truncated with "…" (logical end) to the cell's width, turned into
  // drawing order by `transform`, aligned horizontally in the cell, at the cell's top.
  // Returns the painted text's rectangle.
  Rect label(std::string_view logical_text, const TextStyle& style, Align align = Align::left,
             LineTransform transform = nullptr) const;
  // The same label centred vertically too.
  Rect centered_label(std::string_view logical_text, const TextStyle& style, LineTransform transform = nullptr) const;

 private:
  void record(PaintItem item) const;
  Context* ctx_;
  ImDrawList* list_;
  Rect rect_;
  Rect clip_;
  std::string layer_;
};

}  // namespace kavlon::gui
