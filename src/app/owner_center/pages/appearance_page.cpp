#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Appearance: colour scheme, language, scroll speed, logo and background.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_appearance_page(ConfigUi&) {}

}  // namespace kavlon::owner
