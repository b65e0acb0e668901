#include "gui/fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "base/log.h"
#include "base/utf8.h"
#include "gui/embedded_fonts.h"

namespace kavlon::gui {

namespace {

// Latin with Latin-1 and Latin Extended-A, the comma-below S and T of Romanian (what zone and
// place names spell with: "Mangghystaū", "Łódź", "Timișoara"), Hebrew, general punctuation
// ("•", "…", dashes, quotes) with the spaces and the zero-width direction marks before it, the
// shekel and euro signs. Hebrew texts from web pages carry right-to-left marks; without their
// (empty) glyphs each would draw as a box. Every range costs atlas space at every bake size, so
// nothing beyond what the board uses; what comes after the last range is mapped before drawing
// (glyph_text).
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x007E, 0x00A0, 0x017F, 0x0218, 0x021B, 0x0590, 0x05FF, 0x2000, 0x203A, 0x20AA, 0x20AC,
    // The weather ticker's symbols (≋ ≡ ☀ ☁ ☔ ⚡ ⛅ ❄), one by one: the whole symbol block at
    // every bake size would take more atlas than all the rest.
    0x224B, 0x224B, 0x2261, 0x2261, 0x2600, 0x2601, 0x2614, 0x2614, 0x26A1, 0x26A1, 0x26C5, 0x26C5, 0x2744, 0x2744,
    0,
};
static_assert(kGlyphRanges[std::size(kGlyphRanges) - 2] == kLastBakedCodePoint);

// About 1.45 apart, so text is never drawn at less than ~0.69 of its bake. The atlas stays
// within 4096 × 4096, the largest texture small boards' GPUs take.
constexpr std::array<float, 6> kBakes = {16, 22, 32, 46, 66, 96};
// Monospace and bold are baked only as large as the board draws them: at its largest scale it
// draws times (monospace) and bold runs and labels at 35 px at most. Larger text of these
// families would be drawn scaled up from their largest bake.
constexpr std::array<float, 4> kSmallBakes = {16, 22, 32, 46};

// The atlas grows with the square of the pixels per point: 4096 x 800 at one, 4096 x 3005 at
// two (a 4K screen), more than 4096 high from about 2.25 with a font of the owner's. Denser
// screens than a 4K one draw their text from bakes made for it, a little scaled up, rather than
// outgrow what small boards' GPUs take.
constexpr float kMaxBakeScale = 2.0f;

// Light hinting snaps outlines to the pixel grid vertically only: stems stay crisp at the bake
// size while widths, and so spacing and measurement, keep the outline's proportions.
constexpr unsigned kFreeTypeFlags = ImGuiFreeTypeBuilderFlags_LightHinting;

// U+FB1D..U+FB4F: each form's compatibility decomposition, reversed (drawn text is in visual
// order, where a point stands before its letter as the rest of the board's pointed text
// does); none for the varika, a point of its own; "?" where nothing is assigned.
constexpr char16_t kPresentationForms[][3] = {
    {0x05B4, 0x05D9, 0}, {0, 0, 0}, {0x05B7, 0x05F2, 0}, {0x05E2, 0, 0},
    {0x05D0, 0, 0}, {0x05D3, 0, 0}, {0x05D4, 0, 0}, {0x05DB, 0, 0},
    {0x05DC, 0, 0}, {0x05DD, 0, 0}, {0x05E8, 0, 0}, {0x05EA, 0, 0},
    {0x002B, 0, 0}, {0x05C1, 0x05E9, 0}, {0x05C2, 0x05E9, 0}, {0x05C1, 0x05BC, 0x05E9},
    {0x05C2, 0x05BC, 0x05E9}, {0x05B7, 0x05D0, 0}, {0x05B8, 0x05D0, 0}, {0x05BC, 0x05D0, 0},
    {0x05BC, 0x05D1, 0}, {0x05BC, 0x05D2, 0}, {0x05BC, 0x05D3, 0}, {0x05BC, 0x05D4, 0},
    {0x05BC, 0x05D5, 0}, {0x05BC, 0x05D6, 0}, {0x003F, 0, 0}, {0x05BC, 0x05D8, 0},
    {0x05BC, 0x05D9, 0}, {0x05BC, 0x05DA, 0}, {0x05BC, 0x05DB, 0}, {0x05BC, 0x05DC, 0},
    {0x003F, 0, 0}, {0x05BC, 0x05DE, 0}, {0x003F, 0, 0}, {0x05BC, 0x05E0, 0},
    {0x05BC, 0x05E1, 0}, {0x003F, 0, 0}, {0x05BC, 0x05E3, 0}, {0x05BC, 0x05E4, 0},
    {0x003F, 0, 0}, {0x05BC, 0x05E6, 0}, {0x05BC, 0x05E7, 0}, {0x05BC, 0x05E8, 0},
    {0x05BC, 0x05E9, 0}, {0x05BC, 0x05EA, 0}, {0x05B9, 0x05D5, 0}, {0x05BF, 0x05D1, 0},
    {0x05BF, 0x05DB, 0}, {0x05BF, 0x05E4, 0}, {0x05DC, 0x05D0, 0},
};
static_assert(std::size(kPresentationForms) == 0xFB4F - 0xFB1D + 1);

// Appends what `c`, after the last baked code point, is drawn as; `unknown` for a code point
// without a glyph of its own.
void append_mapped(std::string& out, char32_t c, char32_t unknown) {
  if (c >= 0xFB1D && c <= 0xFB4F) {
    for (const char16_t m : kPresentationForms[c - 0xFB1D]) {
      if (m != 0) append_utf8(out, m == u'?' ? unknown : m);
    }
  } else if (c != 0xFEFF) {
    append_utf8(out, unknown);
  }
}

std::string_view map_after_baked(std::string_view text, std::string& scratch, char32_t unknown) {
  // Everything up to U+2744 is at most E2 9D 84 in UTF-8: a text without a larger lead byte
  // (most texts) is looked at byte by byte only.
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0xE2) ++at;
  bool mapped = false;
  while (at < text.size()) {
    const Utf8Char ch = decode_utf8_char(text, at);
    // Ill-formed bytes stay as they are: the toolkit draws them as its fallback glyph.
    if (ch.valid && ch.code_point > kLastBakedCodePoint) {
      if (!mapped) {
        scratch.assign(text.substr(0, at));
        mapped = true;
      }
      append_mapped(scratch, ch.code_point, unknown);
    } else if (mapped) {
      scratch.append(text.substr(at, ch.size));
    }
    at += ch.size;
  }
  return mapped ? std::string_view(scratch) : text;
}

}  // namespace

std::string_view glyph_text(std::string_view text, std::string& scratch) { return map_after_baked(text, scratch, U'?'); }

FontData FontData::of_owned(std::vector<unsigned char> bytes) {
  auto owned = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
  FontData d;
  d.bytes = std::span<const unsigned char>(owned->data(), owned->size());
  d.owned = std::move(owned);
  return d;
}

FontDefinitions FontDefinitions::toolkit_defaults() {
  FontDefinitions d;
  d.fonts.emplace(std::string(kToolkitSans), FontData::of_static(embedded_font(EmbeddedFont::dejavu_sans)));
  d.fonts.emplace(std::string(kToolkitMono), FontData::of_static(embedded_font(EmbeddedFont::dejavu_sans_mono)));
  d.families[std::string(kProportional)] = {std::string(kToolkitSans)};
  d.families[std::string(kMonospace)] = {std::string(kToolkitMono)};
  return d;
}

std::span<const float> FontLibrary::bake_sizes() { return kBakes; }

FontLibrary::FontLibrary() : atlas_(std::make_unique<ImFontAtlas>()) {}
FontLibrary::~FontLibrary() = default;
FontLibrary::FontLibrary(FontLibrary&&) noexcept = default;
FontLibrary& FontLibrary::operator=(FontLibrary&&) noexcept = default;

FontLibrary FontLibrary::build(const FontDefinitions& defs, float pixels_per_point, GlyphRasterizer rasterizer) {
  FontLibrary lib;
  lib.defs_ = defs;
  lib.pixels_per_point_ = pixels_per_point >= 1 ? pixels_per_point : 1;
  lib.bake_scale_ = std::min(lib.pixels_per_point_, kMaxBakeScale);
  if (lib.bake(rasterizer)) return lib;
  // A font read from a file that the atlas builder rejects would leave no font at all, and
  // the next frame would abort: build again from the fonts compiled into the program.
  FontDefinitions compiled_in;
  for (const auto& [name, data] : defs.fonts) {
    if (!data.owned) compiled_in.fonts.emplace(name, data);
  }
  if (compiled_in.fonts.size() == defs.fonts.size()) return lib;
  for (const auto& [family, names] : defs.families) {
    auto& kept = compiled_in.families[family];
    for (const std::string& name : names) {
      if (compiled_in.fonts.count(name) != 0) kept.push_back(name);
    }
  }
  log::warn("kavlon::gui", "font atlas could not be built; using the built-in fonts only");
  return build(compiled_in, pixels_per_point, rasterizer);
}

bool FontLibrary::bake(GlyphRasterizer rasterizer) {
  ImFontAtlas& atlas = *atlas_;
  // Only the rows in use: a power-of-two height would double the texture for nothing.
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  atlas.TexDesiredWidth = 4096;
  if (rasterizer == GlyphRasterizer::freetype) {
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = kFreeTypeFlags;
  }
  for (const auto& [family, names] : defs_.families) {
    std::span<const float> bakes = kBakes;
    if (family == kMonospace || family == kBold) bakes = kSmallBakes;
    std::vector<Bake> baked;
    for (float points : bakes) {
      const float size = std::round(points * bake_scale_);
      ImFont* merged = nullptr;
      for (const std::string& name : names) {
        auto it = defs_.fonts.find(name);
        if (it == defs_.fonts.end() || it->second.bytes.empty()) continue;
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;  // the definitions keep the bytes alive
        cfg.MergeMode = merged != nullptr;
        cfg.PixelSnapH = true;
        // Snapped glyphs gain nothing from horizontal oversampling, which triples their width
        // in the atlas (stb_truetype only; FreeType never oversamples).
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        std::snprintf(cfg.Name, sizeof cfg.Name, "%s/%s %.0f", family.c_str(), name.c_str(), size);
        // ImGui takes a non-const pointer but never writes when it does not own the data.
        void* data = const_cast<unsigned char*>(it->second.bytes.data());
        ImFont* f = atlas.AddFontFromMemoryTTF(data, static_cast<int>(it->second.bytes.size()), size, &cfg, kGlyphRanges);
        if (!merged) merged = f;
      }
      if (merged) baked.push_back({size, merged});
    }
    if (!baked.empty()) families_.emplace(family, std::move(baked));
  }
  if (atlas.Build()) {
    // The atlas keeps a copy of every font file for every size (ImGui copies the bytes even
    // when the caller keeps them): megabytes that only a rebuild of this atlas would read, and
    // none happens (new fonts make a new library).
    atlas.ClearInputData();
    // The toolkit's widgets draw their default font at its bake size times its scale.
    if (ImFont* f = default_font()) f->Scale = kDefaultTextSize / f->FontSize;
    return true;
  }
  families_.clear();
  atlas.Clear();
  return false;
}

bool same_fonts(const FontDefinitions& a, const FontDefinitions& b) {
  if (a.families != b.families || a.fonts.size() != b.fonts.size()) return false;
  for (auto ia = a.fonts.begin(), ib = b.fonts.begin(); ia != a.fonts.end(); ++ia, ++ib) {
    if (ia->first != ib->first) return false;
    const auto& x = ia->second.bytes;
    const auto& y = ib->second.bytes;
    if (x.size() != y.size()) return false;
    if (x.data() != y.data() && !std::equal(x.begin(), x.end(), y.begin())) return false;
  }
  return true;
}

FontRef FontLibrary::font(std::string_view family, float size) const {
  if (families_.empty()) return {nullptr, size};  // nothing built yet: callers draw nothing
  auto it = families_.find(family);
  if (it == families_.end()) it = families_.find(kProportional);
  if (it == families_.end()) it = families_.begin();
  const std::vector<Bake>& bakes = it->second;
  const float pixels = size * bake_scale_;
  for (const Bake& b : bakes) {
    if (b.size >= pixels) return {b.font, size};
  }
  return {bakes.back().font, size};
}

ImFont* FontLibrary::default_font() const { return font(kProportional, kDefaultTextSize).font; }

Vec2 FontLibrary::measure(std::string_view family, float size, std::string_view text) const {
  const FontRef f = font(family, size);
  if (text.empty() || f.font == nullptr) return {0, size};
  std::string mapped;
  text = glyph_text(text, mapped);
  const ImVec2 v = f.font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
  return {v.x, v.y};
}

bool FontLibrary::has_glyphs(std::string_view family, std::string_view text) const {
  const FontRef f = font(family, kDefaultTextSize);
  if (f.font == nullptr) return false;
  // What has no glyph of its own is mapped to the replacement sign, which the fonts lack.
  std::string mapped;
  text = map_after_baked(text, mapped, 0xFFFD);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c == '\n' || c == '\r') continue;
    if (f.font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr) return false;
  }
  return true;
}

}  // namespace kavlon::gui
