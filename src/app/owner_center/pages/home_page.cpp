/*
 * Draws the start page: cards that lead to the other pages or into the guided setup, and a summary
 * table. A click only changes fields of the state, and the configuration itself is just read. The
 * texts are computed from the working copy at each draw, so they show edits that have not been
 * applied yet.
 */
#include <string>

#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/home_summary.h"
#include "app/owner_center/pages/pages.h"

namespace kavlon::owner {

namespace {

// Only stores the page's number, so the rest of this page is still drawn in the frame of the
// click.
void go_to(ConfigUi& state, OwnerPageId page) { state.page = static_cast<int>(page); }

void draw_summary(const config::AppConfig& c) {
  gui::Table grid("board_summary", 2, {.striped = true, .cell_padding = {12, 4}});
  if (!grid) return;
  for (const SummaryRow& row : compute_home_summary(c)) {
    // The label serves as the row's id, so two rows must not share one.
    gui::IdScope id(row.label);
    gui::table_next_row();
    gui::table_next_column();
    owner_text(row.label, {.emphasised = true});
    gui::table_next_column();
    owner_text(row.value);
  }
}

}  // namespace

void show_home_page(ConfigUi& state) {
  const config::AppConfig& c = state.working_config;
  owner_page_heading("What would you like to update?",
                     "Choose a common task. Changes are not displayed until you select Save & Apply.");

  owner_section_frame("Routine updates", [&] {
    // The cards are separate ifs without else: a card is drawn by the very call that reports its
    // click, so an else would leave out the cards after a clicked one for that frame.
    if (owner_action_card("Tefillah times", compute_tefillah_counts(c))) go_to(state, OwnerPageId::tefillos);
    if (owner_action_card("Shiurim", std::to_string(c.classes.items.size()) + " scheduled shiurim")) {
      go_to(state, OwnerPageId::shiurim);
    }
    if (owner_action_card("Weekly names & notices", "Update yahrzeits, announcements, and ticker text")) {
      go_to(state, OwnerPageId::weekly_content);
    }
  });

  owner_section_frame("Board setup", [&] {
    if (owner_action_card("Guided setup", "Walk through location, appearance, and tefillah times")) {
      // From the next frame the guided setup replaces this window, on the same working copy.
      state.onboarding = true;
      // Begins at step 0 with no old error message, whatever an earlier run of the guided setup
      // left behind.
      state.onboarding_step = 0;
      state.error_message.reset();
    }
    if (owner_action_card("Donation QR codes", c.payments.enabled
                                                   ? "Enabled - manage payment links and QR codes"
                                                   : "Add Cash App, Venmo, PayPal, Zelle, or another payment link")) {
      go_to(state, OwnerPageId::donations);
    }
    if (owner_action_card("Look of the board", "Theme, font, language, logo, and scrolling")) {
      go_to(state, OwnerPageId::appearance);
    }
    if (owner_action_card("Location & weather", c.location.name)) go_to(state, OwnerPageId::location);
    // An empty board_token counts as not paired. It changes only the card's text; both cases lead
    // to the same page.
    if (owner_action_card("Remote management", c.remote_management.board_token.empty()
                                                   ? "Pair an owner's phone or computer"
                                                   : "Paired - manage connection and device name")) {
      go_to(state, OwnerPageId::remote);
    }
    if (owner_action_card("System setup", "Datasets, alerts, live streams, and testing")) {
      go_to(state, OwnerPageId::advanced);
    }
  });

  owner_section_frame("Board summary", [&] { draw_summary(c); });
}

}  // namespace kavlon::owner
