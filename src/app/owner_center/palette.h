#pragma once
// The Owner Center's own colours, the same whatever theme the board shows. The guided setup and
// every page draw with these.

#include "gui/geometry.h"

namespace kavlon::owner {

struct OwnerPalette {
  gui::Color ink;         // dark fills (masthead, status strip, sections, save bar); text on light fills
  gui::Color paper;       // default text; light bands (titles, headings); the selected page button
  gui::Color gold;        // primary buttons, the save bar's border, hints, "UNSAVED", the current step
  gui::Color bark;        // secondary buttons; border of unselected page buttons
  gui::Color rule;        // 1-point borders of bands, sections, cards and the status strip
  gui::Color mute;        // widgets at rest; "SAVED"; separators between guided-setup steps
  gui::Color light_gold;  // the widget under the pointer
  gui::Color subtitle;    // page-heading subtitles
  gui::Color error;       // the error line, the issue count, validation and weather warnings
  gui::Color warning;     // the save bar's "Fix ... issue(s)" line
  gui::Color success;     // the remote page's credentials line
  gui::Color ready;       // the guided setup's "READY TO START", on a paper band
  gui::Color hint;        // grey hints in empty fields, on the widget fills
  gui::Color window_fill;    // behind the Owner Center and guided-setup windows
  gui::Color window_border;  // their 2-point border
};

inline constexpr OwnerPalette kOwnerPalette{
    .ink = gui::rgb(0x1F150F),
    .paper = gui::rgb(0xECEBE0),
    .gold = gui::rgb(0xD2A33A),
    .bark = gui::rgb(0x3D3229),
    .rule = gui::rgb(0x9D9C92),
    .mute = gui::rgb(0xD6D5C9),
    .light_gold = gui::rgb(0xDAC496),
    .subtitle = gui::rgb(0x4C463E),
    .error = gui::rgb(0xFF8080),
    .warning = gui::rgb(0xFFAE9A),
    .success = gui::rgb(0x9BD394),
    // A shade darker than #30784C, which read at 4.47:1 on paper.
    .ready = gui::rgb(0x2D7248),
    // The toolkit's grey hints read at 2.7:1 on mute; this one at 5.3:1.
    .hint = gui::rgb(0x5A5045),
    .window_fill = gui::rgb(0x8F8C7E),
    .window_border = gui::rgb(0x9D9C92),
};

}  // namespace kavlon::owner
