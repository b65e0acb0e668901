#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

// Weekly content: yahrzeits, announcements and the ticker text.
// FIXME: the page's contents are not built yet; the page area stays empty.
void show_weekly_content_page(ConfigUi&) {}

}  // namespace kavlon::owner
