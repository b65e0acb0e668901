#pragma once
// Measures the contrast of every text a frame painted against what it was painted on, from the
// frame's draw data: each glyph's colour, composited over the fills painted before it under its
// centre, as the renderer blends them. WCAG's contrast ratio (1 to 21) of the text's colour to
// that background. The text's colour is its ink as it reaches the screen, as a person or a
// colour picker sees it: small or thin letters whose strokes cover few whole pixels show
// blended with what lies beneath. A run's ink is its 95th-percentile pixel (the glyphs' atlas
// boxes sampled at each screen pixel as the renderer's linear filter does), so a stray full
// pixel does not stand for strokes that are mostly thinner.
//
// The paint record (gui::FrameRecord) names the texts, but the toolkit's own parts (a button's
// label, a window's fill, a panel's band) reach only the draw data, so that is what is walked.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gui/context.h"
#include "gui/fonts.h"
#include "gui/geometry.h"

namespace kavlon::test {

// One run of glyphs of one colour on one line, and how it reads.
struct TextContrast {
  gui::Rect box;        // the run's glyph boxes together
  gui::Color text;      // the glyphs' colour as blended over the background
  gui::Color behind;    // what lies under the run's lowest-contrast glyph
  double ratio = 21;    // the lowest of its glyphs
  bool over_image = false;  // an image lies under it: its background is not known
  bool disabled = false;    // inside a control that cannot be used now
  std::string what;     // the recorded text or control at the run, when one is there
  std::string window;   // the toolkit window whose draw list holds it ("display_controls")
  double coverage = 1;  // how much of a pixel its ink covers (the 95th-percentile pixel, 0 to 1)
};

inline double relative_luminance(gui::Color c) {
  const auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast_ratio(gui::Color a, gui::Color b) {
  double la = relative_luminance(a), lb = relative_luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

inline std::string colour_text(gui::Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

namespace detail {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

inline Rgba unpack(ImU32 c) {
  return {((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0, ((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0,
          ((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0, ((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0};
}

inline void blend(Rgba& under, const Rgba& over) {
  under.r = over.r * over.a + under.r * (1 - over.a);
  under.g = over.g * over.a + under.g * (1 - over.a);
  under.b = over.b * over.a + under.b * (1 - over.a);
}

inline gui::Color opaque(const Rgba& c) {
  const auto v = [](double x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return {v(c.r), v(c.g), v(c.b), 255};
}

struct Triangle {
  ImVec2 p[3];
  ImU32 col[3];
  ImVec4 clip;
  bool image = false;
  std::size_t order = 0;
};

// The triangle's colour at `q` (its vertices' colours interpolated), or nothing when outside.
inline bool colour_at(const Triangle& t, ImVec2 q, Rgba& out) {
  const float d = (t.p[1].y - t.p[2].y) * (t.p[0].x - t.p[2].x) + (t.p[2].x - t.p[1].x) * (t.p[0].y - t.p[2].y);
  if (std::fabs(d) < 1e-6f) return false;
  const float w0 = ((t.p[1].y - t.p[2].y) * (q.x - t.p[2].x) + (t.p[2].x - t.p[1].x) * (q.y - t.p[2].y)) / d;
  const float w1 = ((t.p[2].y - t.p[0].y) * (q.x - t.p[2].x) + (t.p[0].x - t.p[2].x) * (q.y - t.p[2].y)) / d;
  const float w2 = 1 - w0 - w1;
  if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f) return false;
  const Rgba a = unpack(t.col[0]), b = unpack(t.col[1]), c = unpack(t.col[2]);
  out = {a.r * w0 + b.r * w1 + c.r * w2, a.g * w0 + b.g * w1 + c.g * w2, a.b * w0 + b.b * w1 + c.b * w2,
         a.a * w0 + b.a * w1 + c.a * w2};
  return true;
}

struct Glyph {
  ImVec2 min, max;
  ImU32 col;
  ImVec4 clip;
  std::size_t order;
  int list;
  ImVec2 uv_min, uv_max;
};

// How much each screen pixel the glyph touches is covered (0 to 1), added to `out`: its atlas
// box sampled at each pixel's centre as the renderer's linear filter does, so text drawn from a
// larger bake than its size has its strokes thinned as on the screen (a point is taken for a
// pixel, as on the headless screen). Nothing is added when the atlas's pixels are not kept.
inline void add_glyph_coverage(const ImFontAtlas& atlas, ImVec2 pos_min, ImVec2 pos_max, ImVec2 uv_min, ImVec2 uv_max,
                               std::vector<double>& out) {
  const unsigned char* alpha8 = atlas.TexPixelsAlpha8;
  const unsigned int* rgba32 = atlas.TexPixelsRGBA32;
  const int w = atlas.TexWidth, h = atlas.TexHeight;
  if ((alpha8 == nullptr && rgba32 == nullptr) || w <= 0 || h <= 0) return;
  const auto texel = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0.0;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    return (alpha8 != nullptr ? alpha8[i] : (rgba32[i] >> IM_COL32_A_SHIFT) & 0xFF) / 255.0;
  };
  const float width = pos_max.x - pos_min.x, height = pos_max.y - pos_min.y;
  if (!(width > 0) || !(height > 0)) return;
  for (int py = static_cast<int>(std::floor(pos_min.y)); py < static_cast<int>(std::ceil(pos_max.y)); ++py) {
    for (int px = static_cast<int>(std::floor(pos_min.x)); px < static_cast<int>(std::ceil(pos_max.x)); ++px) {
      const float fx = (px + 0.5f - pos_min.x) / width, fy = (py + 0.5f - pos_min.y) / height;
      if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
      // In texels, from the centre of the first.
      const double tx = (uv_min.x + fx * (uv_max.x - uv_min.x)) * w - 0.5;
      const double ty = (uv_min.y + fy * (uv_max.y - uv_min.y)) * h - 0.5;
      const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
      const double ax = tx - x0, ay = ty - y0;
      const double v = (texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax) * (1 - ay) +
                       (texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax) * ay;
      if (v > 1.0 / 255) out.push_back(v);
    }
  }
}

// The 95th-percentile of `coverages` (1 when there are none).
inline double ink_coverage(std::vector<double>& coverages) {
  if (coverages.empty()) return 1;
  const std::size_t at = (coverages.size() - 1) * 95 / 100;
  std::nth_element(coverages.begin(), coverages.begin() + static_cast<std::ptrdiff_t>(at), coverages.end());
  return coverages[at];
}

// One glyph as measured: its colour (not yet weighed by coverage) and what lies beneath it.
struct Measured {
  Rgba text;
  Rgba behind;
};

// The current context's font atlas with its pixels, which the context drops once they are
// uploaded: baked again from the same definitions, the glyphs land in the same places (an atlas
// of another size is not taken for it: the context's own, without pixels, is returned). Kept
// while the definitions stay the same, as a bake takes a while.
inline const ImFontAtlas& atlas_with_pixels() {
  static std::optional<gui::FontLibrary> baked;
  const gui::Context* ctx = gui::Context::current();
  const ImFontAtlas& shown_atlas = *ImGui::GetIO().Fonts;
  if (ctx == nullptr) return shown_atlas;
  const gui::FontLibrary& shown = ctx->fonts();
  if (!baked || !gui::same_fonts(baked->definitions(), shown.definitions()) ||
      baked->pixels_per_point() != shown.pixels_per_point()) {
    baked = gui::FontLibrary::build(shown.definitions(), shown.pixels_per_point());
  }
  const ImFontAtlas& copy = *baked->atlas();
  const bool same = copy.TexWidth == shown_atlas.TexWidth && copy.TexHeight == shown_atlas.TexHeight;
  return same ? copy : shown_atlas;
}

}  // namespace detail

// Every run of glyphs the frame shows (glyphs outside their clip are left out), in paint
// order. `record` names them; `display` is the screen the frame was painted for.
inline std::vector<TextContrast> measure_text_contrast(const ImDrawData& data, const gui::FrameRecord& record,
                                                       gui::Vec2 display) {
  using namespace detail;
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  const ImFontAtlas& pixels = atlas_with_pixels();
  const ImTextureID font_texture = atlas->TexID;
  const ImVec2 white = atlas->TexUvWhitePixel;
  const auto is_white = [&](ImVec2 uv) { return std::fabs(uv.x - white.x) < 1e-6f && std::fabs(uv.y - white.y) < 1e-6f; };

  // Fills and images in a grid of cells, so a glyph looks only at what lies near it.
  constexpr float kCell = 32;
  const int columns = static_cast<int>(display.x / kCell) + 1, rows = static_cast<int>(display.y / kCell) + 1;
  std::vector<std::vector<std::size_t>> cells(static_cast<std::size_t>(columns * rows));
  std::vector<Triangle> triangles;
  std::vector<Glyph> glyphs;
  std::size_t order = 0;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList* list = data.CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      const bool font = cmd.TextureId == font_texture;
      for (unsigned int i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const ImDrawVert* v[3];
        for (int k = 0; k < 3; ++k) v[k] = &list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + k]];
        ++order;
        const bool solid = font && is_white(v[0]->uv) && is_white(v[1]->uv) && is_white(v[2]->uv);
        if (font && !solid) {
          // A glyph's quad is two triangles; its first names the quad.
          if (i + 5 < cmd.ElemCount && list->IdxBuffer[cmd.IdxOffset + i] == list->IdxBuffer[cmd.IdxOffset + i + 3]) {
            const ImDrawVert* c = &list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + 2]];
            glyphs.push_back({ImVec2(std::min(v[0]->pos.x, c->pos.x), std::min(v[0]->pos.y, c->pos.y)),
                              ImVec2(std::max(v[0]->pos.x, c->pos.x), std::max(v[0]->pos.y, c->pos.y)), v[0]->col,
                              cmd.ClipRect, order, l, v[0]->uv, c->uv});
            i += 3;
          }
          continue;
        }
        Triangle t{{v[0]->pos, v[1]->pos, v[2]->pos}, {v[0]->col, v[1]->col, v[2]->col}, cmd.ClipRect, !font, order};
        float x0 = std::max(std::min({t.p[0].x, t.p[1].x, t.p[2].x}), cmd.ClipRect.x);
        float y0 = std::max(std::min({t.p[0].y, t.p[1].y, t.p[2].y}), cmd.ClipRect.y);
        float x1 = std::min(std::max({t.p[0].x, t.p[1].x, t.p[2].x}), cmd.ClipRect.z);
        float y1 = std::min(std::max({t.p[0].y, t.p[1].y, t.p[2].y}), cmd.ClipRect.w);
        if (x1 < x0 || y1 < y0) continue;
        const int cx0 = std::clamp(static_cast<int>(x0 / kCell), 0, columns - 1);
        const int cx1 = std::clamp(static_cast<int>(x1 / kCell), 0, columns - 1);
        const int cy0 = std::clamp(static_cast<int>(y0 / kCell), 0, rows - 1);
        const int cy1 = std::clamp(static_cast<int>(y1 / kCell), 0, rows - 1);
        triangles.push_back(t);
        for (int cy = cy0; cy <= cy1; ++cy) {
          for (int cx = cx0; cx <= cx1; ++cx) cells[static_cast<std::size_t>(cy * columns + cx)].push_back(triangles.size() - 1);
        }
      }
    }
  }

  const auto name_at = [&](ImVec2 q, bool& disabled) {
    disabled = false;
    const auto inside = [&](const gui::Rect& r) { return q.x >= r.min.x && q.x <= r.max.x && q.y >= r.min.y && q.y <= r.max.y; };
    for (const gui::WidgetItem& w : record.widgets) {
      if (inside(w.visible)) {
        disabled = !w.enabled;
        if (w.kind != gui::WidgetItem::Kind::scroll_area && w.kind != gui::WidgetItem::Kind::section) return w.label + " [" + w.id + "]";
      }
    }
    for (const gui::PaintItem& p : record.items) {
      if (p.kind == gui::PaintItem::Kind::text && inside(p.rect) && inside(p.clip)) {
        return p.text;
      }
    }
    return std::string();
  };

  std::vector<TextContrast> out;
  std::vector<std::vector<Measured>> measured;  // by run, each glyph of it
  std::vector<std::vector<double>> coverages;   // by run, each pixel its glyphs touch
  const Glyph* previous = nullptr;
  for (const Glyph& g : glyphs) {
    const ImVec2 q((g.min.x + g.max.x) / 2, (g.min.y + g.max.y) / 2);
    if (q.x < g.clip.x || q.x > g.clip.z || q.y < g.clip.y || q.y > g.clip.w) continue;
    if (q.x < 0 || q.y < 0 || q.x >= display.x || q.y >= display.y) continue;
    Rgba behind{0, 0, 0, 1};
    bool over_image = false;
    for (std::size_t index : cells[static_cast<std::size_t>(static_cast<int>(q.y / kCell) * columns + static_cast<int>(q.x / kCell))]) {
      const Triangle& t = triangles[index];
      if (t.order >= g.order) break;
      if (q.x < t.clip.x || q.x > t.clip.z || q.y < t.clip.y || q.y > t.clip.w) continue;
      Rgba c;
      if (!colour_at(t, q, c)) continue;
      if (t.image) {
        over_image = true;
        continue;
      }
      blend(behind, c);
    }
    // One line of one colour in one list continues the run before it.
    const bool continues = previous != nullptr && previous->list == g.list && previous->col == g.col &&
                           g.min.y < previous->max.y && g.max.y > previous->min.y && g.min.x >= previous->min.x - 1 &&
                           g.min.x - previous->max.x < 40 && !out.empty();
    if (continues) {
      TextContrast& run = out.back();
      run.box.max.x = std::max(run.box.max.x, g.max.x);
      run.box.max.y = std::max(run.box.max.y, g.max.y);
      run.over_image = run.over_image || over_image;
    } else {
      TextContrast run;
      run.box = {{g.min.x, g.min.y}, {g.max.x, g.max.y}};
      run.over_image = over_image;
      run.what = name_at(q, run.disabled);
      const char* owner = data.CmdLists[g.list]->_OwnerName;
      run.window = owner != nullptr ? owner : "";
      out.push_back(std::move(run));
      measured.emplace_back();
      coverages.emplace_back();
    }
    measured.back().push_back({unpack(g.col), behind});
    // A glyph the toolkit cut at its clip's edge (a line half scrolled away) keeps only a sliver
    // of its strokes: the ink is judged on whole glyphs.
    const bool cut = g.min.x <= g.clip.x + 0.01f || g.min.y <= g.clip.y + 0.01f || g.max.x >= g.clip.z - 0.01f ||
                     g.max.y >= g.clip.w - 0.01f;
    if (!cut) add_glyph_coverage(pixels, g.min, g.max, g.uv_min, g.uv_max, coverages.back());
    previous = &g;
  }
  // A run reads as its ink shows, over each glyph's own background.
  for (std::size_t r = 0; r < out.size(); ++r) {
    TextContrast& run = out[r];
    run.coverage = ink_coverage(coverages[r]);
    run.ratio = 21;
    for (const Measured& m : measured[r]) {
      Rgba ink = m.text;
      ink.a *= run.coverage;
      Rgba text = m.behind;
      blend(text, ink);
      const gui::Color fg = opaque(text), bg = opaque(m.behind);
      const double ratio = contrast_ratio(fg, bg);
      if (ratio < run.ratio) {
        run.ratio = ratio;
        run.text = fg;
        run.behind = bg;
      }
    }
  }
  return out;
}

// "{what}: 2.81:1, #ECEBE0 on #8F8C7E at (12, 300)" for a failure message.
inline std::string describe(const TextContrast& t) {
  char buf[160];
  std::snprintf(buf, sizeof buf, ": %.2f:1, %s on %s at (%.0f, %.0f)", t.ratio, colour_text(t.text).c_str(),
                colour_text(t.behind).c_str(), t.box.min.x, t.box.min.y);
  std::string what = t.what.empty() ? std::string("?") : t.what;
  for (char& c : what) c = c == '\n' ? ' ' : c;
  return what + buf;
}

}  // namespace kavlon::test
