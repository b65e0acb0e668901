#pragma once
// Font files compiled into the program (see cmake/KavlonFonts.cmake for their origin).

#include <cstddef>
#include <span>

namespace kavlon::gui {

enum class EmbeddedFont {
  noto_sans_hebrew,   // Noto Sans Hebrew Regular: Hebrew letters and points, the shekel sign
  david,              // David CLM Medium: Hebrew and Latin in a book face
  david_bold,         // David CLM Bold
  dejavu_sans,        // the toolkit's own proportional font; covers "•", "…", "₪" and Latin
  dejavu_sans_bold,   // its bold face: Latin of the bold family where the primary font has none
  dejavu_sans_mono,   // the toolkit's own monospace font
  noto_sans_symbols2, // Noto Sans Symbols 2: the weather symbols DejaVu Sans lacks (⛅)
};

// The font file's bytes; static storage, never empty.
std::span<const unsigned char> embedded_font(EmbeddedFont font);

}  // namespace kavlon::gui
