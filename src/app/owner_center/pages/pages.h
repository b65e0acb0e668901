#pragma once
// The Owner Center's pages. Each page is one function in its own file (pages/<name>_page.cpp)
// that draws into the page area for one frame and edits the state's working copy in place;
// the table in pages.cpp gives each its button. A page keeps no state of its own: what must
// outlive a frame lives in ConfigUi.
//
// To add a page: write pages/<name>_page.cpp with its function, declare it here, and add one
// line to the table.
//
// What a page draws with:
//   - drawing.h: owner_page_heading, owner_section_frame, owner_action_card, owner_text,
//     owner_button (plain, primary, secondary), owner_combo, owner_collapsible with
//     owner_collapsible_body, and InkText for text on light fills; the controls of
//     gui/widgets.h under the Owner Center's style;
//   - captions.h: owner_caption, a caption with its control on the same line;
//   - config_ui.h: pick_file_with_filter(state, "owner_logo", "Image", {"png", "jpg", "jpeg"})
//     opens the file picker; take_picked_file(state, "owner_logo") gives the chosen path in
//     the frame it arrives. list_image_paths (file_picker.h) lists an assets folder, and
//     draw_asset_list (asset_list.h) offers it as a drop-down;
//   - jobs: a page starts its worker on the state's JobOwner (base/jobs.h) and keeps the Job in
//     its ConfigUi field (zip_lookup_rx, pairing_rx); the QR-image import starts with
//     begin_qr_import (qr_import.h), which picks the file first. The frame loop calls
//     poll_owner_jobs (jobs.cpp) every frame while the Owner Center is open, which applies the
//     outcome to the working copy and the status line.

#include <span>
#include <string_view>

#include "app/owner_center/config_ui.h"

namespace kavlon::owner {

struct OwnerPage {
  std::string_view label;                     // its button in the status strip
  void (*draw)(ConfigUi&, TestingInputs&);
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
