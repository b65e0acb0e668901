#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Remote management: the display's name, the companion service and pairing.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_remote_page(ConfigUi&) {}

}  // namespace kavlon::owner
