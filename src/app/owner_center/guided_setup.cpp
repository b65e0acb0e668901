#include "app/owner_center/guided_setup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/owner_center/drawing.h"
#include "app/owner_center/field_issues.h"
#include "app/owner_center/pages/look_names.h"
#include "app/owner_center/pages/pages.h"
#include "app/owner_center/pages/zone_choice.h"
#include "base/numbers.h"
#include "tz/tz.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

constexpr int kLastStep = 4;
constexpr std::array<std::string_view, kLastStep + 1> kStepNames = {"Welcome", "Location", "Appearance", "Tefillos",
                                                                    "Finish"};

// Width of `text` in the bold body font, as the strip draws it.
float bold_width(std::string_view text) {
  gui::FontScope bold(gui::kBold, kBodyText);
  return gui::label_width(text);
}

void draw_step_strip(int current) {
  const float row = std::max(gui::available().x - 18, 120.0f);
  gui::Panel strip({.fill = P.ink, .border = P.rule, .margins = {8, 6, 8, 6}, .min_width = row + 16});
  for (int i = 0; i <= kLastStep; ++i) {
    const std::string label = std::to_string(i + 1) + "  " + std::string(kStepNames[static_cast<std::size_t>(i)]);
    if (i > 0) {
      gui::same_line(8);
      owner_text("/", {.color = P.mute, .emphasised = true});
      gui::same_line_if_fits(bold_width(label));
    }
    owner_text(label, {.color = i == current ? P.gold : P.paper, .emphasised = true});
  }
}

void draw_welcome() {
  owner_page_heading("Set up your shul board",
                     "This guided setup configures the essentials. You can change every option later in the Owner "
                     "Center.");
  owner_section_frame("What Kavlon prepares automatically", [] {
    constexpr std::array<std::string_view, 4> kPrepared = {
        "Hebrew and civil dates, parsha, holidays, Rosh Chodesh, and seasonal tefillah text",
        "Location-aware zmanim, candle lighting, Shabbos ending, and weather",
        "Daily Tehillim, Tanya, Rambam, Sefer Hamitzvot, Hayom Yom, and Jewish history",
        "A full-screen board designed for an unattended display",
    };
    for (std::size_t i = 0; i < kPrepared.size(); ++i) {
      char number[4];
      std::snprintf(number, sizeof number, "%02d", static_cast<int>(i + 1));
      owner_text(number, {.color = P.gold, .emphasised = true});
      gui::same_line();
      owner_text(kPrepared[i], {.wrap = true});
    }
  });
  owner_section_frame("Before you begin", [] {
    owner_text("Have your shul's ZIP code and regular weekday tefillah times available.", {.wrap = true});
    owner_text("Setup usually takes about two minutes and can be completed with touch, mouse, or keyboard.",
               {.wrap = true});
  });
}

// A review row's label cell; `beside_controls`: level with a control in the value cell.
void onboarding_review_label(std::string_view text, bool beside_controls = false) {
  owner_text(text, {.color = P.gold, .emphasised = true, .beside_controls = beside_controls});
}

// The zone the board will keep: the field's, else this computer's.
std::string zone_to_use(const ConfigUi& state) {
  if (auto chosen = timezone_from_input(state.timezone_input)) return *chosen;
  return std::string(tz::local_zone().name()) + " (this computer's zone)";
}

// What holds the finish back: the errors, then the warnings that stop the setup (the
// computer's zone, which nobody chose, does not fit the place).
std::vector<const config::ValidationIssue*> setup_blockers(const WorkingCheck& check) {
  std::vector<const config::ValidationIssue*> out;
  for (const config::ValidationIssue& issue : check.issues) out.push_back(&issue);
  for (const config::ValidationIssue& warning : check.warnings) {
    if (warning.blocks_setup) out.push_back(&warning);
  }
  return out;
}

// The zone is among what holds the finish back.
bool zone_holds_finish(const WorkingCheck& check) {
  const auto blockers = setup_blockers(check);
  return std::any_of(blockers.begin(), blockers.end(),
                     [](const config::ValidationIssue* issue) { return issue->field == "timezone"; });
}

void draw_summary(ConfigUi& state, const WorkingCheck& check) {
  const config::AppConfig& c = state.working_config;
  const std::array<std::pair<std::string_view, std::string>, 8> rows{{
      {"Location", c.location.name},
      {"Coordinates", format_coordinate(c.location.latitude) + ", " + format_coordinate(c.location.longitude)},
      {"Time zone", zone_to_use(state)},
      {"Calendar", c.location.israel ? "Israel" : "Diaspora"},
      {"Language", std::string(language_name(c.ui.language))},
      {"Theme", std::string(theme_name(c.ui.theme))},
      {"Tefillos", std::to_string(c.services.shacharis.size()) + " Shacharis, " +
                       std::to_string(c.services.mincha.size()) + " Mincha, " +
                       std::to_string(c.services.maariv.size()) + " Maariv"},
      {"Weather", c.weather.enabled ? "Enabled" : "Disabled"},
  }};
  gui::Table grid("installation_summary", 2, {.striped = true, .cell_padding = {12, 4.5f}});
  if (!grid) return;
  const bool zone_holds = zone_holds_finish(check);
  for (const auto& [label, value] : rows) {
    gui::IdScope id(label);
    // Answered where the zone is named, in sight as the step opens, as on the Location step.
    const bool answer_zone = zone_holds && label == "Time zone";
    gui::table_next_row();
    gui::table_next_column();
    onboarding_review_label(label, answer_zone);
    gui::table_next_column();
    if (!answer_zone) {
      owner_text(value);
      continue;
    }
    owner_text(value, {.beside_controls = true});
    gui::same_line();
    draw_use_nearest_zone(state);
  }
}

void draw_ready_check(const WorkingCheck& check) {
  const auto blockers = setup_blockers(check);
  if (!blockers.empty()) {
    owner_text("Please correct " + std::to_string(blockers.size()) + " item(s) before finishing:",
               {.color = P.error, .wrap = true});
    for (const config::ValidationIssue* issue : blockers) {
      owner_text("• " + issue->message, {.color = P.error, .wrap = true});
      if (!issue->message_he.empty()) owner_text(issue->message_he, {.color = P.error, .wrap = true});
    }
  } else {
    {
      // On a paper band: the ready colour is too dark to read on ink.
      gui::Panel badge({.fill = P.paper, .margins = gui::Margins::xy(8, 4)});
      owner_text("READY TO START", {.color = P.ready, .emphasised = true});
    }
    owner_text("Your configuration is valid. Select Finish & Start Display below.", {.wrap = true});
  }
  // A zone the owner chose is named but stops nothing: a border town may keep its neighbour's time.
  for (const config::ValidationIssue& warning : check.warnings) {
    if (warning.blocks_setup) continue;
    owner_text("• " + warning.message, {.color = P.warning, .wrap = true});
    if (!warning.message_he.empty()) owner_text(warning.message_he, {.color = P.warning, .wrap = true});
  }
}

void draw_review(ConfigUi& state, const WorkingCheck& check) {
  owner_page_heading("Review your board", "Confirm these essentials, then save and start the display.");
  owner_section_frame("Installation summary", [&] { draw_summary(state, check); });
  owner_section_frame("Ready check", [&] { draw_ready_check(check); });
  // On ink, as the sections are: the window's own fill is the board theme's, as light as paper
  // in some.
  gui::Panel band({.fill = P.ink, .margins = gui::Margins::xy(11, 6), .min_width = std::max(gui::available().x - 2, 120.0f)});
  owner_text("To reopen settings later, select the gold MENU button and then SETTINGS.", {.size = 14, .wrap = true});
}

void draw_step(ConfigUi& state, const WorkingCheck& check) {
  FieldIssueScope issues(check.issues, check.warnings);
  switch (state.onboarding_step) {
    case 0: draw_welcome(); break;
    case 1: show_location_page(state); break;
    case 2: show_appearance_page(state); break;
    case 3: show_tefillos_page(state); break;
    default: draw_review(state, check); break;
  }
}

void go_to_step(ConfigUi& state, int step) {
  state.onboarding_step = std::clamp(step, 0, kLastStep);
  state.error_message.reset();
  // The next step's BACK and NEXT stand where these stood: a tap that lands twice goes one step.
  gui::note_new_view();
}

// The buttons of the navigation bar.
std::optional<config::AppConfig> draw_navigation(ConfigUi& state) {
  bool first = true;
  const auto next_place = [&](std::string_view label) {
    if (!first) gui::same_line_if_fits(gui::button_width(label));
    first = false;
  };
  if (state.onboarding_step >= 1) {
    next_place("BACK");
    if (owner_button("BACK", {.kind = ButtonKind::secondary, .min_size = {90, 36}, .emphasised = true})) {
      go_to_step(state, state.onboarding_step - 1);
    }
  }
  std::optional<config::AppConfig> saved;
  if (state.onboarding_step < kLastStep) {
    const std::string_view forward = state.onboarding_step == 0 ? "BEGIN SETUP" : "NEXT";
    next_place(forward);
    if (owner_button(forward, {.kind = ButtonKind::primary, .min_size = {140, 36}, .emphasised = true})) {
      go_to_step(state, state.onboarding_step + 1);
    }
  } else {
    next_place("FINISH & START DISPLAY");
    const WorkingCheck& check = state.current_check();
    const bool ready = setup_blockers(check).empty() && !state.saving;
    if (owner_button("FINISH & START DISPLAY",
                     {.kind = ButtonKind::primary, .min_size = {210, 36}, .emphasised = true, .enabled = ready})) {
      saved = state.finish_setup();
    }
  }
  next_place("SET UP LATER");
  if (owner_button("SET UP LATER", {.kind = ButtonKind::secondary,
                                    .min_size = {0, 36},
                                    .tooltip = "Close for now; setup will return next time"})) {
    // Closed for now; the working copy stays for the Owner Center's next opening.
    state.close_keeping();
    state.onboarding = false;
  }
  return saved;
}

}  // namespace

std::optional<config::AppConfig> show_guided_setup(ConfigUi& state) {
  OwnerStyle style;
  owner_masthead();
  state.onboarding_step = std::clamp(state.onboarding_step, 0, kLastStep);
  draw_step_strip(state.onboarding_step);
  gui::space(8);
  WindowFoot foot("guided_navigation", state.error_message, 6);
  {
    const WorkingCheck check = state.current_check();
    const std::string_view name = kStepNames[static_cast<std::size_t>(state.onboarding_step)];
    // Each step its own area, so a step opens from its top.
    gui::IdScope step(name);
    gui::ScrollArea area("guided_step", {.max_height = foot.page_height()});
    if (area) draw_step(state, check);
  }
  std::optional<config::AppConfig> saved;
  foot.draw([&] { saved = draw_navigation(state); });
  return saved;
}

}  // namespace kavlon::owner
