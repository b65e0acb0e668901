#pragma once
// Fonts of the toolkit layer: named font files, families listing them in fallback order, and
// the atlas built from them.
//
// Every family is baked as one merged ImGui font per bake size: a glyph missing from the first
// font of the family comes from the next. Sizes are given in points; bakes are made in pixels
// (the bake sizes times the pixels per point), so text on a high-density screen keeps crisp
// glyphs. Text of any size from 4 to ~110 points is drawn scaled from the smallest bake not
// smaller than its size in pixels (the largest bake for bigger text) and measured with that
// same bake, so a line measured to fit is drawn exactly that wide.
// The atlas may change only between frames: ImGui asserts (and Debian's build aborts) when it
// is touched inside one, so new definitions wait in Context until the next frame starts.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"

struct ImFont;
struct ImFontAtlas;

namespace kavlon::gui {

inline constexpr std::string_view kProportional = "proportional";
inline constexpr std::string_view kMonospace = "monospace";
inline constexpr std::string_view kBold = "bold";

// The toolkit's own font names (DejaVu Sans and DejaVu Sans Mono).
inline constexpr std::string_view kToolkitSans = "dejavu_sans";
inline constexpr std::string_view kToolkitMono = "dejavu_sans_mono";

// Size the toolkit's own widgets draw at, in points.
inline constexpr float kDefaultTextSize = 16.0f;

// The last code point of the baked glyph ranges. The toolkit gives every baked font a lookup
// table as long as its highest code point: ending the ranges at the board's last symbol
// rather than at U+FFFD keeps each table a sixth as long.
inline constexpr char32_t kLastBakedCodePoint = 0x2744;

// `text` as the baked glyphs draw it: every code point after kLastBakedCodePoint is mapped,
// for drawing and measuring alike. A Hebrew presentation form becomes its letter and points
// (reversed, as drawn text is in visual order), the byte-order mark and a lone point of that
// block nothing, anything else "?" (which the toolkit would draw for it too, but measured as
// drawn). Returns `text` itself when nothing is mapped, else a view of `scratch`.
std::string_view glyph_text(std::string_view text, std::string& scratch);

// The bytes of one font file: static (embedded) or owned (read from disk).
struct FontData {
  std::span<const unsigned char> bytes;
  std::shared_ptr<const std::vector<unsigned char>> owned;  // keeps `bytes` alive when set

  static FontData of_static(std::span<const unsigned char> bytes) { return {bytes, nullptr}; }
  static FontData of_owned(std::vector<unsigned char> bytes);
};

struct FontDefinitions {
  std::map<std::string, FontData, std::less<>> fonts;
  std::map<std::string, std::vector<std::string>, std::less<>> families;

  // The toolkit's defaults: the two DejaVu fonts; "proportional" = [dejavu_sans],
  // "monospace" = [dejavu_sans_mono].
  static FontDefinitions toolkit_defaults();
};

// A family's font at one draw size: the bake it is drawn from.
struct FontRef {
  ImFont* font = nullptr;  // null only before the first build
  float size = kDefaultTextSize;
};

// How glyph outlines become atlas pixels. Both come with the toolkit; the board uses the
// first, the other is kept for the benchmark that chose between them (bench_fonts). FreeType's
// hinted glyphs keep small text crisp where stb_truetype's blur; its longer bake (about half
// as long again) is hidden behind the GL driver's start-up, as the atlas bakes meanwhile.
enum class GlyphRasterizer { freetype, stb_truetype };

// The atlas built from one set of definitions, with the families that index into it. A value:
// Context keeps one and replaces its contents when new definitions are built, so references
// to it (measuring functions) stay valid across rebuilds.
class FontLibrary {
 public:
  FontLibrary();  // nothing baked: every family measures as empty
  ~FontLibrary();
  FontLibrary(FontLibrary&&) noexcept;
  FontLibrary& operator=(FontLibrary&&) noexcept;

  // Bake sizes at one pixel per point; text between two is drawn from the larger one.
  static std::span<const float> bake_sizes();

  // Bakes every family into an atlas of its own, with one-channel pixels that the renderer
  // uploads and then frees (glyph metrics, and so measuring, stay). A font the builder refuses
  // makes it build again from the fonts compiled into the program, with a warning.
  // Any thread, but only while no toolkit context exists in the process: the toolkit counts
  // every allocation in its current context, without a lock.
  // `pixels_per_point` scales every bake (see PointScale), up to a limit that keeps the atlas
  // within 4096 x 4096.
  static FontLibrary build(const FontDefinitions& defs, float pixels_per_point = 1,
                           GlyphRasterizer rasterizer = GlyphRasterizer::freetype);
  bool built() const { return !families_.empty(); }
  float pixels_per_point() const { return pixels_per_point_; }

  // The atlas the toolkit draws from (never null).
  ImFontAtlas* atlas() const { return atlas_.get(); }

  // The family's font for text of `size` points; unknown families fall back to proportional.
  FontRef font(std::string_view family, float size) const;
  // The font the toolkit's own widgets use by default, scaled to draw at kDefaultTextSize
  // points.
  ImFont* default_font() const;

  // Width and height of `text` on one line (no wrapping) at `size`.
  Vec2 measure(std::string_view family, float size, std::string_view text) const;
  // ImGui lines are exactly as tall as the font size.
  static float line_height(float size) { return size; }
  // True when every character of `text` has a glyph in the family, after glyph_text's mapping
  // (a code point it draws as "?" has none).
  bool has_glyphs(std::string_view family, std::string_view text) const;
  const FontDefinitions& definitions() const { return defs_; }

 private:
  struct Bake {
    float size;  // pixels
    ImFont* font;
  };
  bool bake(GlyphRasterizer rasterizer);
  FontDefinitions defs_;
  float pixels_per_point_ = 1;  // as asked for
  float bake_scale_ = 1;        // as baked: pixels_per_point_, capped to keep the atlas small
  std::unique_ptr<ImFontAtlas> atlas_;
  std::map<std::string, std::vector<Bake>, std::less<>> families_;
};

// True when both definitions give the same atlas: the same families and, under each name, the
// same bytes.
bool same_fonts(const FontDefinitions& a, const FontDefinitions& b);

}  // namespace kavlon::gui
