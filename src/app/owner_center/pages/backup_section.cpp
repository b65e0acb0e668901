/*
 * Draws the backup controls: one button copies the working configuration to the clipboard as text,
 * another reads pasted text back into the working copy. Both report through state.backup_status,
 * which is drawn last so that a click's result shows in the same frame.
 */
#include "app/owner_center/backup.h"
#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/advanced_sections.h"

namespace kavlon::owner {

void show_backup_section(ConfigUi& state) {
  owner_text("Copy this board's complete setup for safekeeping or transfer to another display.", {.wrap = true});
  if (owner_button("Copy complete configuration")) {
    if (auto text = compute_backup_text(state.working_config)) {
      gui::copy_to_clipboard(*text);
      state.backup_status = "Configuration copied. Store it in a secure document.";
    } else {
      state.backup_status = "The configuration could not be written: " + text.error();
    }
  }
  gui::space(8);
  owner_text("Restore or transfer a configuration");
  {
    InkText ink;
    gui::text_area("##paste_input", state.paste_input, 4,
                   {.hint = "Paste a Kavlon configuration here", .kind = gui::FieldKind::latin});
  }
  if (owner_button("Validate & load pasted setup")) {
    auto loaded = read_pasted_setup(state.paste_input, state.working_config.remote_management,
                                    state.applied_service_url);
    // Only a successful read reaches replace_working_copy; after an error the working copy is left
    // alone and the message takes the status line.
    if (loaded) {
      state.replace_working_copy(std::move(loaded).value());
      state.backup_status = "Setup loaded. Review it, then select Save & Apply.";
    } else {
      state.backup_status = loaded.error();
    }
  }
  gui::same_line_if_fits(gui::button_width("Clear pasted text"));
  if (owner_button("Clear pasted text")) {
    // The status goes with the text, since it may speak of a paste that is no longer there.
    state.paste_input.clear();
    state.backup_status.reset();
  }
  if (state.backup_status) owner_text(*state.backup_status, {.wrap = true});
}

}  // namespace kavlon::owner
