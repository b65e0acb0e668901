#pragma once
// Registration of the board's fonts with the toolkit for the configured font choice.

#include <filesystem>
#include <vector>

#include "base/result.h"
#include "config/app_config.h"
#include "gui/context.h"
#include "gui/fonts.h"

namespace kavlon::ui {

// Font names of the embedded fonts and of the two optional files.
inline constexpr std::string_view kNotoHebrew = "noto_hebrew";
inline constexpr std::string_view kDavidLibre = "david_libre";
inline constexpr std::string_view kDavidLibreBold = "david_libre_bold";
inline constexpr std::string_view kDavidOriginal = "david_original";
inline constexpr std::string_view kCustomFont = "custom_font";
inline constexpr std::string_view kNotoSymbols = "noto_symbols";
inline constexpr std::string_view kSansBold = "dejavu_sans_bold";

// The file holding the "original David" font, relative to the working directory.
inline constexpr std::string_view kOriginalDavidPath = "assets/fonts/David.ttf";
inline constexpr std::uintmax_t kMaxFontFileBytes = 32u * 1024u * 1024u;

// Reads a font file and checks it is one: a regular file under 32 MB that FreeType opens as
// a face with a Unicode character map. Anything else would abort the toolkit's atlas build.
Result<std::vector<unsigned char>> load_font_file(const std::filesystem::path& path);

// The toolkit's font definitions for `font`: the toolkit defaults plus the embedded fonts,
// the optional file, the primary font first in the proportional and monospace families, and
// the "bold" family; the proportional and bold families end in a symbols font, so the weather
// symbols draw whatever the primary font lacks. Reads the optional file (relative paths from the working directory)
// and logs a warning when it cannot be used.
gui::FontDefinitions load_font_definitions(const config::FontConfig& font);

// Hands load_font_definitions(font) to the context; they take effect from the next frame.
void install_fonts(gui::Context& ctx, const config::FontConfig& font);

}  // namespace kavlon::ui
