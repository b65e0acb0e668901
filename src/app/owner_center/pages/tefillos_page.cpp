#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Tefillos: the tefillah times and the automatic rules.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_tefillos_page(ConfigUi&) {}

}  // namespace kavlon::owner
