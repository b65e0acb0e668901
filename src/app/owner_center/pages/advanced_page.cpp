#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Advanced: the collapsible settings sections, the testing controls (which edit `testing`),
// backup and transfer, the live stream, look and branding.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_advanced_page(ConfigUi&, TestingInputs&) {}

}  // namespace kavlon::owner
