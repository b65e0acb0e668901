/*
 * Ties each page's button label to its draw function in one constant table, giving all entries the
 * same signature.
 */
#include "app/owner_center/pages/pages.h"

#include <array>

namespace kavlon::owner {

namespace {

// A page that needs nothing of the board's test settings.
template <void (*Show)(ConfigUi&)>
void plain(ConfigUi& state, TestingInputs&) {
  Show(state);
}

// Reordering entries changes what a page index means. Too many fail to compile; a missing one
// leaves a null draw pointer at the end.
constexpr std::array<OwnerPage, kOwnerPageCount> kPages{{
    {"Home", plain<show_home_page>},
    {"Tefillos", plain<show_tefillos_page>},
    {"Shiurim", plain<show_shiurim_page>},
    {"Weekly content", plain<show_weekly_content_page>},
    {"Donations", plain<show_donations_page>},
    {"Appearance", plain<show_appearance_page>},
    {"Location", plain<show_location_page>},
    {"Remote", plain<show_remote_page>},
    {"Advanced", show_advanced_page},
}};

}  // namespace

std::span<const OwnerPage> owner_pages() { return kPages; }

}  // namespace kavlon::owner
