#pragma once
// The Owner Center's pages. Each page is one function in its own file (pages/<name>_page.cpp)
// that draws into the page area for one frame and edits the state's working copy in place;
// the table in pages.cpp gives each its button. A page keeps no state of its own: what must
// outlive a frame lives in ConfigUi.
//
// To add a page: write pages/<name>_page.cpp with its function, declare it here, and add one
// line to the table.

#include <span>
#include <string_view>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

struct OwnerPage {
  std::string_view label;                     // its button in the status strip
  void (*draw)(ConfigUi&, TestingInputs&);
  float reserved_below;                       // points kept under the page area (error line, save bar)
  float min_height;                           // the page area is never shorter
};

// Every page, in the order of their buttons (index = ConfigUi::page).
std::span<const OwnerPage> owner_pages();

void show_home_page(ConfigUi& state);
void show_tefillos_page(ConfigUi& state);
void show_shiurim_page(ConfigUi& state);
void show_weekly_content_page(ConfigUi& state);
void show_donations_page(ConfigUi& state);
void show_appearance_page(ConfigUi& state);
void show_location_page(ConfigUi& state);
void show_remote_page(ConfigUi& state);
void show_advanced_page(ConfigUi& state, TestingInputs& testing);

}  // namespace kavlon::owner
