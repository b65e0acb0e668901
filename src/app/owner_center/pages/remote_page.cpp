/*
 * Draws the remote-management page over the working copy: the display's own settings, then
 * pairing, then the existing connection if there is one. Pairing runs as a job whose receiver is
 * kept in ConfigUi, and that receiver also tells the page whether a request is still running. Both
 * pairing and removal report through pairing_status, which the pairing section shows. Whether the
 * display counts as paired depends on the board token alone.
 */
#include <array>
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/pages.h"
#include "base/white_space.h"
#include "remote/endpoints.h"
#include "remote/pairing.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

// The protocol choices, in their order in the list, with the version each stores.
constexpr std::array<std::string_view, 2> kProtocols{"Production account platform (v2)",
                                                     "Legacy single-board companion (v1)"};
// Read by the index of kProtocols, so both arrays must keep the same order: position 0 stores 2,
// position 1 stores 1.
constexpr std::array<std::uint8_t, 2> kProtocolVersions{2, 1};

// The token decides; neither board_id nor `enabled` is looked at.
bool is_paired(const config::RemoteManagementConfig& remote) { return !remote.board_token.empty(); }

// The first two FieldMarks each sit in a block with their own row, which ends the mark before the
// next begins. The last one lives until the function returns, so it covers the protocol combo.
void draw_this_display(config::RemoteManagementConfig& remote) {
  const auto row_label = [](std::string_view text) {
    owner_text(text, {.beside_controls = true});
    gui::same_line();
  };
  InkText ink;
  row_label("Display name:");
  gui::text_field("##display_name", remote.display_name, {.width = 280});
  {
    FieldMark mark("remote_management.service_url");
    row_label("Companion service:");
    gui::text_field("##service_url", remote.service_url, {.width = 360, .kind = gui::FieldKind::latin});
  }
  {
    FieldMark mark("remote_management.poll_seconds");
    row_label("Check for changes every");
    gui::number_field<std::uint64_t>("##poll_seconds", remote.poll_seconds, control_range(config::limits::poll_seconds), 1,
                                     {.width = 120});
    gui::same_line();
    owner_text("seconds", {.beside_controls = true});
  }
  FieldMark mark("remote_management.protocol_version");
  row_label("Remote protocol:");
  // Versions 2 and up show as the first choice, 0 and 1 as the second. Only a pick writes back, so
  // a stored 3 is shown as v2 yet stays 3 until the owner chooses.
  int protocol = remote.protocol_version >= 2 ? 0 : 1;
  if (owner_combo("##protocol_version", protocol, kProtocols, 360)) {
    remote.protocol_version = kProtocolVersions[static_cast<std::size_t>(protocol)];
  }
}

void draw_pairing(ConfigUi& state) {
  const config::RemoteManagementConfig& remote = state.working_config.remote_management;
  if (is_paired(remote)) {
    owner_text("This display has remote-management credentials.", {.color = P.success, .wrap = true});
    owner_text("Board ID: " + remote.board_id, {.wrap = true});
  } else {
    owner_text("No Kavlon Companion is paired with this display.", {.wrap = true});
  }
  gui::space(8);
  owner_text("Starting pairing replaces any previous owner connection. The code is valid for ten minutes.",
             {.wrap = true});
  // While a request is active the button is disabled and says so, which keeps a second click from
  // starting another.
  const bool running = state.pairing_rx.active();
  // Spaces around the address do not matter here, but the match is case-sensitive: an address that
  // starts with HTTPS in capitals leaves the button disabled.
  const bool https = trim_white_space(remote.service_url).starts_with("https://");
  // The part after ### is the same in both labels, so the toolkit sees one button even as its
  // visible text changes.
  if (owner_button(running ? "CONTACTING SERVICE...###start_pairing" : "START PAIRING###start_pairing",
                   {.kind = ButtonKind::primary, .min_size = {0, 40}, .emphasised = true, .enabled = !running && https})) {
    state.pairing_status = "Requesting a secure pairing code...";
    // Replaces the receiver of an earlier request, whose answer no longer counts.
    state.pairing_rx = remote::start_pairing(*state.jobs, state.working_config, state.applied_service_url);
  }
  // Comes after the button, so a click shows its message in the same frame.
  if (state.pairing_status) {
    gui::space(10);
    owner_text(*state.pairing_status, {.size = 20, .color = P.gold, .emphasised = true, .wrap = true});
  }
  gui::space(8);
  // Trailing slashes are dropped first, so an address that ends in one does not give a double
  // slash before "companion".
  owner_text("Kavlon Companion: " + std::string(remote::without_trailing_slashes(remote.service_url)) + "/companion/", {.wrap = true});
}

void draw_connection(ConfigUi& state) {
  config::RemoteManagementConfig& remote = state.working_config.remote_management;
  gui::check_box("Receive settings from the paired Kavlon Companion", remote.enabled);
  owner_text("Last applied remote revision: " + std::to_string(remote.applied_revision));
  // Clears the credentials in the working copy only, hence the message about Save & Apply. The
  // display name, service address, interval and protocol stay, ready for another pairing. The
  // message appears from the next frame, since the pairing section has already been drawn in this
  // one.
  if (owner_button("REMOVE REMOTE CONNECTION", {.kind = ButtonKind::secondary, .min_size = {0, 40}})) {
    remote.enabled = false;
    remote.board_id.clear();
    remote.board_token.clear();
    remote.applied_revision = 0;
    state.pairing_status = "Remote credentials removed. Select Save & Apply to confirm.";
  }
}

}  // namespace

void show_remote_page(ConfigUi& state) {
  owner_page_heading("Remote management",
                     "Pair this display with the Kavlon Companion to update it securely from a phone, tablet, or "
                     "computer.");
  // Drawn before pairing, so an address edited here already decides in this frame whether START
  // PAIRING is enabled.
  owner_section_frame("This display", [&] { draw_this_display(state.working_config.remote_management); });
  owner_section_frame("Pair an owner device", [&] { draw_pairing(state); });
  // Decided before it is drawn: REMOVE hides it from the next frame on.
  if (is_paired(state.working_config.remote_management)) {
    owner_section_frame("Connection", [&] { draw_connection(state); });
  }
}

}  // namespace kavlon::owner
