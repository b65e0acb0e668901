#include "app/owner_center/pages/pages.h"

#include <array>

namespace kavlon::owner {

namespace {

// A page that needs nothing of the board's test settings.
template <void (*Show)(ConfigUi&)>
void plain(ConfigUi& state, TestingInputs&) {
  Show(state);
}

constexpr std::array<OwnerPage, kOwnerPageCount> kPages{{
    {"Home", plain<show_home_page>, 100, 180},
    {"Tefillos", plain<show_tefillos_page>, 100, 180},
    {"Shiurim", plain<show_shiurim_page>, 100, 180},
    {"Weekly content", plain<show_weekly_content_page>, 100, 180},
    {"Donations", plain<show_donations_page>, 100, 180},
    {"Appearance", plain<show_appearance_page>, 100, 180},
    {"Location", plain<show_location_page>, 100, 180},
    {"Remote", plain<show_remote_page>, 100, 180},
    {"Advanced", show_advanced_page, 90, 120},
}};

}  // namespace

std::span<const OwnerPage> owner_pages() { return kPages; }

}  // namespace kavlon::owner
