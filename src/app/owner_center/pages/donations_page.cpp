#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Donations: payment links and QR codes, with the QR-image import.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_donations_page(ConfigUi&) {}

}  // namespace kavlon::owner
