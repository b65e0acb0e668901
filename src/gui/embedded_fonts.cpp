/*
 * Places seven font files in the program's read-only data and hands out each one's bytes by
 * enumerator. The assembler sets a begin and an end symbol around each file, and the lookup pairs
 * them into a span, so nothing is copied or freed.
 */
#include "gui/embedded_fonts.h"

// Each file is pulled in by the assembler, so the build needs no generated source and the
// bytes never pass through the compiler's front end.
#define KAVLON_INCBIN(sym, path)                                              \
  __asm__(".section .rodata\n"                                                \
          ".global " #sym "_begin\n"                                          \
          ".balign 16\n" #sym "_begin:\n"                                     \
          ".incbin \"" path "\"\n"                                            \
          ".global " #sym "_end\n" #sym "_end:\n"                             \
          ".byte 0\n"                                                         \
          ".previous\n");                                                     \
  extern "C" const unsigned char sym##_begin[];                               \
  extern "C" const unsigned char sym##_end[];

// The first argument becomes part of two global symbols, so it must be unique in the whole
// program; the second must expand to a string literal, to join the assembler text around it.
KAVLON_INCBIN(kavlon_font_noto_hebrew, KAVLON_FONT_NOTO_HEBREW)
KAVLON_INCBIN(kavlon_font_david, KAVLON_FONT_DAVID)
KAVLON_INCBIN(kavlon_font_david_bold, KAVLON_FONT_DAVID_BOLD)
KAVLON_INCBIN(kavlon_font_dejavu_sans, KAVLON_FONT_DEJAVU_SANS)
KAVLON_INCBIN(kavlon_font_dejavu_sans_bold, KAVLON_FONT_DEJAVU_SANS_BOLD)
KAVLON_INCBIN(kavlon_font_dejavu_mono, KAVLON_FONT_DEJAVU_MONO)
KAVLON_INCBIN(kavlon_font_noto_symbols2, KAVLON_FONT_NOTO_SYMBOLS2)

namespace kavlon::gui {

namespace {
// The end label stands before the extra zero byte, so a file of 1000 bytes gives 1000, not 1001.
std::span<const unsigned char> span_of(const unsigned char* begin, const unsigned char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}
}  // namespace

std::span<const unsigned char> embedded_font(EmbeddedFont font) {
  // Without a default case, a compiler that checks enum switches can report an enumerator that has
  // no font here.
  switch (font) {
    case EmbeddedFont::noto_sans_hebrew: return span_of(kavlon_font_noto_hebrew_begin, kavlon_font_noto_hebrew_end);
    case EmbeddedFont::david: return span_of(kavlon_font_david_begin, kavlon_font_david_end);
    case EmbeddedFont::david_bold: return span_of(kavlon_font_david_bold_begin, kavlon_font_david_bold_end);
    case EmbeddedFont::dejavu_sans: return span_of(kavlon_font_dejavu_sans_begin, kavlon_font_dejavu_sans_end);
    case EmbeddedFont::dejavu_sans_bold:
      return span_of(kavlon_font_dejavu_sans_bold_begin, kavlon_font_dejavu_sans_bold_end);
    case EmbeddedFont::dejavu_sans_mono: return span_of(kavlon_font_dejavu_mono_begin, kavlon_font_dejavu_mono_end);
    case EmbeddedFont::noto_sans_symbols2:
      return span_of(kavlon_font_noto_symbols2_begin, kavlon_font_noto_symbols2_end);
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return span_of(kavlon_font_dejavu_sans_begin, kavlon_font_dejavu_sans_end);
}

}  // namespace kavlon::gui
