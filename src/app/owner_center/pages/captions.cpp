#include "app/owner_center/pages/captions.h"

#include <algorithm>

#include "app/owner_center/drawing.h"

namespace kavlon::owner {

float owner_caption(std::string_view text, float preferred, float least) {
  owner_text(text, {.beside_controls = true});
  gui::same_line_if_fits(std::min(preferred, least));
  // A hair short of the edge, so a border is not cut by the scroll area's clip.
  return std::max(std::min(preferred, gui::available().x - 2), 1.0f);
}

}  // namespace kavlon::owner
