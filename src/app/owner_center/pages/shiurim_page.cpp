#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Shiurim: the scheduled classes.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_shiurim_page(ConfigUi&) {}

}  // namespace kavlon::owner
