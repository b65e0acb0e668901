#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Location and weather, with the ZIP lookup.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_location_page(ConfigUi&) {}

}  // namespace kavlon::owner
