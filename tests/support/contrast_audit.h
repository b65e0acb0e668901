#pragma once
// Measures the contrast of every text a frame painted against what it was painted on, from the
// frame's draw data: each glyph's colour, composited over the fills painted before it under its
// centre, as the renderer blends them. WCAG's contrast ratio (1 to 21) of the text's colour to
// that background.
//
// The paint record (gui::FrameRecord) names the texts, but the toolkit's own parts (a button's
// label, a window's fill, a panel's band) reach only the draw data, so that is what is walked.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/context.h"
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
};

}  // namespace detail

// Every run of glyphs the frame shows (glyphs outside their clip are left out), in paint
// order. `record` names them; `display` is the screen the frame was painted for.
inline std::vector<TextContrast> measure_text_contrast(const ImDrawData& data, const gui::FrameRecord& record,
                                                       gui::Vec2 display) {
  using namespace detail;
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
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
                              cmd.ClipRect, order, l});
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
    Rgba text = behind;
    blend(text, unpack(g.col));
    const gui::Color fg = opaque(text), bg = opaque(behind);
    const double ratio = contrast_ratio(fg, bg);
    // One line of one colour in one list continues the run before it.
    const bool continues = previous != nullptr && previous->list == g.list && previous->col == g.col &&
                           g.min.y < previous->max.y && g.max.y > previous->min.y && g.min.x >= previous->min.x - 1 &&
                           g.min.x - previous->max.x < 40 && !out.empty();
    if (continues) {
      TextContrast& run = out.back();
      run.box.max.x = std::max(run.box.max.x, g.max.x);
      run.box.max.y = std::max(run.box.max.y, g.max.y);
      if (ratio < run.ratio) {
        run.ratio = ratio;
        run.behind = bg;
        run.text = fg;
      }
      run.over_image = run.over_image || over_image;
    } else {
      TextContrast run;
      run.box = {{g.min.x, g.min.y}, {g.max.x, g.max.y}};
      run.text = fg;
      run.behind = bg;
      run.ratio = ratio;
      run.over_image = over_image;
      run.what = name_at(q, run.disabled);
      out.push_back(std::move(run));
    }
    previous = &g;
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
