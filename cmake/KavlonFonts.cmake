# The board's fonts are built into the program from Debian's font packages at build time;
# the files themselves are never committed. kavlon_embed_fonts(<target> <source>) points
# <source>'s .incbin directives at the installed files and rebuilds it when they change.
set(_kavlon_font_dirs
  /usr/share/fonts/truetype/noto /usr/share/fonts/opentype/noto
  /usr/share/fonts/truetype/culmus /usr/share/fonts/opentype/culmus
  /usr/share/fonts/truetype/dejavu)

function(_kavlon_find_font var file package)
  find_file(${var} NAMES ${file} PATHS ${_kavlon_font_dirs} NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "Font ${file} not found; install the Debian package ${package}")
  endif()
endfunction()

function(kavlon_embed_fonts target source)
  _kavlon_find_font(KAVLON_FONT_NOTO_HEBREW NotoSansHebrew-Regular.ttf fonts-noto-core)
  _kavlon_find_font(KAVLON_FONT_DAVID DavidCLM-Medium.otf culmus)
  _kavlon_find_font(KAVLON_FONT_DAVID_BOLD DavidCLM-Bold.otf culmus)
  _kavlon_find_font(KAVLON_FONT_DEJAVU_SANS DejaVuSans.ttf fonts-dejavu-core)
  _kavlon_find_font(KAVLON_FONT_DEJAVU_SANS_BOLD DejaVuSans-Bold.ttf fonts-dejavu-core)
  _kavlon_find_font(KAVLON_FONT_DEJAVU_MONO DejaVuSansMono.ttf fonts-dejavu-core)
  _kavlon_find_font(KAVLON_FONT_NOTO_SYMBOLS2 NotoSansSymbols2-Regular.ttf fonts-noto-core)
  set(files ${KAVLON_FONT_NOTO_HEBREW} ${KAVLON_FONT_DAVID} ${KAVLON_FONT_DAVID_BOLD}
            ${KAVLON_FONT_DEJAVU_SANS} ${KAVLON_FONT_DEJAVU_SANS_BOLD} ${KAVLON_FONT_DEJAVU_MONO} ${KAVLON_FONT_NOTO_SYMBOLS2})
  set_source_files_properties(${source} PROPERTIES
    OBJECT_DEPENDS "${files}"
    COMPILE_DEFINITIONS "KAVLON_FONT_NOTO_HEBREW=\"${KAVLON_FONT_NOTO_HEBREW}\";KAVLON_FONT_DAVID=\"${KAVLON_FONT_DAVID}\";KAVLON_FONT_DAVID_BOLD=\"${KAVLON_FONT_DAVID_BOLD}\";KAVLON_FONT_DEJAVU_SANS=\"${KAVLON_FONT_DEJAVU_SANS}\";KAVLON_FONT_DEJAVU_SANS_BOLD=\"${KAVLON_FONT_DEJAVU_SANS_BOLD}\";KAVLON_FONT_DEJAVU_MONO=\"${KAVLON_FONT_DEJAVU_MONO}\";KAVLON_FONT_NOTO_SYMBOLS2=\"${KAVLON_FONT_NOTO_SYMBOLS2}\"")
endfunction()
