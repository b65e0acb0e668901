/*
 * Builds the font set for the configured preset and hands it to the toolkit. The embedded fonts
 * are registered first, the preset then names a primary and a bold font, reading a file from disk
 * for two of the presets, and last the family chains are ordered so that missing glyphs fall
 * through to later fonts. File bytes enter the set only after two font libraries have accepted
 * them; when they do not, an embedded font takes their place.
 */
#include "ui/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "base/log.h"
#include "base/white_space.h"
#include "gui/embedded_fonts.h"

namespace kavlon::ui {

namespace {

constexpr std::string_view kLog = "kavlon::ui";

// Runs FreeType first and stb_truetype second. The bytes must stay in place throughout, since
// FT_New_Memory_Face reads from the caller's buffer and does not copy it.
Result<void> check_font_bytes(const std::vector<unsigned char>& bytes) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return make_error("FreeType could not start");
  FT_Face face = nullptr;
  const FT_Error open = FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
  // A default Result<void> means success, so only the two failing branches below assign it.
  Result<void> result;
  if (open != 0) {
    result = make_error("not a font file");
  } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    result = make_error("the font has no Unicode character map");
  }
  // Cleanup comes before the return so that the failing paths release FreeType too; the face is
  // null when opening failed, and it goes before the library that owns it.
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // stb_truetype is given no length, so it runs only on bytes that FreeType has already opened; an
  // empty file ends here.
  if (!result) return result;
  // The atlas bakes scalable TrueType and OpenType outlines only; FreeType also opens bitmap
  // and Type 1 fonts, which would leave it without glyphs. stb_truetype reads exactly the
  // former.
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  stbtt_fontinfo info;
  if (offset < 0 || stbtt_InitFont(&info, bytes.data(), offset) == 0) {
    return make_error("not a TrueType or OpenType font with a Unicode character map");
  }
  return result;
}

// Erasing before inserting keeps the primary from appearing twice. With David Libre, a family {A}
// becomes {David Libre, A, Noto Hebrew}; with Noto Hebrew as primary it becomes {Noto Hebrew, A},
// and the last line adds nothing.
void put_first(std::vector<std::string>& family, std::string_view primary) {
  std::erase(family, std::string(primary));
  family.insert(family.begin(), std::string(primary));
  if (std::find(family.begin(), family.end(), kNotoHebrew) == family.end()) family.emplace_back(kNotoHebrew);
}

}  // namespace

// Returns the whole file or an error text, never a partial buffer. The file system queries use
// error codes, so their failures come back as a Result and do not throw.
Result<std::vector<unsigned char>> load_font_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return make_error(ec.message());
  if (!std::filesystem::is_regular_file(status)) return make_error("not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return make_error(ec.message());
  // The size is checked before the buffer is allocated, so a huge file costs no memory.
  if (size >= kMaxFontFileBytes) return make_error("file too large for a font (32 MB or more)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error("cannot open the file");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank after its size was taken gives a short count and is refused here.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return make_error("read failed");
  if (auto ok = check_font_bytes(bytes); !ok) return make_error(ok.error());
  return bytes;
}

gui::FontDefinitions load_font_definitions(const config::FontConfig& font) {
  using gui::EmbeddedFont;
  gui::FontDefinitions defs = gui::FontDefinitions::toolkit_defaults();
  defs.fonts.emplace(std::string(kNotoHebrew), gui::FontData::of_static(gui::embedded_font(EmbeddedFont::noto_sans_hebrew)));
  defs.fonts.emplace(std::string(kDavidLibre), gui::FontData::of_static(gui::embedded_font(EmbeddedFont::david)));
  defs.fonts.emplace(std::string(kDavidLibreBold), gui::FontData::of_static(gui::embedded_font(EmbeddedFont::david_bold)));
  defs.fonts.emplace(std::string(kSansBold), gui::FontData::of_static(gui::embedded_font(EmbeddedFont::dejavu_sans_bold)));
  defs.fonts.emplace(std::string(kNotoSymbols), gui::FontData::of_static(gui::embedded_font(EmbeddedFont::noto_sans_symbols2)));

  // These starting values are also the fallback: a custom font with a blank path or an unusable
  // file leaves them untouched.
  std::string primary(kNotoHebrew);
  std::string bold(kNotoHebrew);
  switch (font.preset) {
    case config::FontPreset::noto_sans_hebrew: break;
    case config::FontPreset::david_libre:
      primary = kDavidLibre, bold = kDavidLibreBold;
      break;
    case config::FontPreset::original_david: {
      auto bytes = load_font_file(std::filesystem::path(kOriginalDavidPath));
      if (bytes) {
        // The definitions take over the buffer read from disk, while the embedded fonts above are
        // registered as static data.
        defs.fonts.emplace(std::string(kDavidOriginal), gui::FontData::of_owned(std::move(*bytes)));
        // A font from a file has no separate bold face here, so the same one leads the bold family
        // too.
        primary = bold = kDavidOriginal;
      } else {
        // A missing file falls back quietly; a file that is there but unusable is worth a line.
        if (std::filesystem::exists(std::filesystem::path(kOriginalDavidPath))) {
          log::warn(kLog, "unusable font file, using David Libre", {{"path", kOriginalDavidPath}, {"error", bytes.error()}});
        }
        primary = kDavidLibre, bold = kDavidLibreBold;
      }
      break;
    }
    case config::FontPreset::custom: {
      const std::string path(trim_white_space(font.custom_path));
      if (path.empty()) break;
      auto bytes = load_font_file(std::filesystem::path(path));
      if (bytes) {
        defs.fonts.emplace(std::string(kCustomFont), gui::FontData::of_owned(std::move(*bytes)));
        primary = bold = kCustomFont;
      } else {
        log::warn(kLog, "failed reading custom font " + path + ": " + bytes.error());
      }
      break;
    }
  }
  // The primary goes in front of the toolkit's default fonts, which stay behind it as fallbacks.
  // This runs before the symbols font is appended, so Noto Hebrew, when it has to be added, still
  // comes ahead of the symbols.
  put_first(defs.families[std::string(gui::kProportional)], primary);
  put_first(defs.families[std::string(gui::kMonospace)], primary);
  // Noto Sans Hebrew has no Latin letters, digits, "•" or "…": DejaVu Sans Bold closes the
  // chain so bold text draws them, in bold, with every preset.
  defs.families[std::string(gui::kBold)] = {bold, std::string(kNotoHebrew), std::string(kSansBold)};
  // DejaVu Sans has every weather symbol but ⛅; the atlas bakes only the symbols it is asked
  // for, so the symbols font costs a few glyphs.
  defs.families[std::string(gui::kProportional)].emplace_back(kNotoSymbols);
  // The symbols font comes last, so it serves only characters the earlier fonts lack. For David
  // Libre the bold chain is David Libre Bold, Noto Hebrew, DejaVu Sans Bold, symbols.
  defs.families[std::string(gui::kBold)].emplace_back(kNotoSymbols);
  return defs;
}

// Each call builds the full set anew, and reads the font file again when the preset uses one, so
// it belongs at startup or a settings change and not in every frame.
void install_fonts(gui::Context& ctx, const config::FontConfig& font) {
  ctx.set_font_definitions(load_font_definitions(font));
}

}  // namespace kavlon::ui
