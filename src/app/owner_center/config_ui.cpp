#include "app/owner_center/config_ui.h"

#include <algorithm>

#include "app/owner_center/drawing.h"
#include "app/owner_center/pages/pages.h"
#include "base/white_space.h"
#include "gui/guards.h"
#include "gui/panel.h"
#include "gui/widgets.h"

namespace kavlon::owner {

namespace {

const OwnerPalette& P = kOwnerPalette;

std::string compact_toml(const config::AppConfig& c) {
  auto text = c.to_toml();
  return text ? std::move(text).value() : std::string();
}

std::string joined(const std::vector<std::string>& lines, std::string_view with) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += with;
    out += l;
  }
  return out;
}

void draw_badge(const WorkingCheck& c) {
  if (!c.issues.empty()) {
    owner_text(std::to_string(c.issues.size()) + " issue(s)", {.color = P.error, .emphasised = true, .beside_controls = true});
  } else if (c.changed) {
    owner_text("UNSAVED", {.color = P.gold, .emphasised = true, .beside_controls = true});
  } else {
    owner_text("SAVED", {.color = P.mute, .emphasised = true, .beside_controls = true});
  }
}

void draw_status_strip(ConfigUi& state, const WorkingCheck& c) {
  const float row = std::max(gui::available().x - 14, 120.0f);
  gui::Panel strip({.fill = P.ink, .border = P.rule, .margins = {6, 5, 6, 5}, .min_width = row + 12});
  std::array<std::string_view, kOwnerPageCount> labels{};
  const auto pages = owner_pages();
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = pages[i].label;
  gui::page_bar("owner_pages", labels, state.page,
                {.page = {.fill = P.ink, .hover_fill = P.bark, .text = P.paper, .border = P.bark, .min_size = {104, 32}},
                 .selected = {.fill = P.paper, .hover_fill = P.paper, .text = P.ink, .border = P.rule, .min_size = {104, 32}}});
  gui::same_line_if_fits(140);
  gui::vertical_separator();
  gui::same_line();
  draw_badge(c);
}

}  // namespace

std::optional<std::string> timezone_from_input(std::string_view input) {
  const std::string_view trimmed = trim_white_space(input);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

ConfigUi ConfigUi::create(const config::AppConfig& applied, std::filesystem::path config_path) {
  ConfigUi s;
  s.working_config = applied.clone();
  s.baseline_toml = compact_toml(applied);
  s.timezone_input = applied.timezone.value_or("");
  s.applied_service_url = applied.remote_management.service_url;
  s.file_picker.set_assets_folder(config_path.parent_path() / "assets");
  s.config_path = std::move(config_path);
  s.open = !applied.onboarding_completed;
  s.onboarding = !applied.onboarding_completed;
  return s;
}

void ConfigUi::toggle(const config::AppConfig& applied) {
  open = !open;
  error_message.reset();
  testing_status.reset();
  zip_status.reset();
  qr_import_status.reset();
  backup_status.reset();
  pairing_status.reset();
  paste_input.clear();
  zip_lookup_running = false;
  qr_import_target.reset();
  zip_lookup_rx.reset();
  pairing_rx.reset();
  qr_import_pick_rx.reset();
  qr_import_rx.reset();
  file_picker.cancel();
  file_picks.clear();
  if (open) {
    working_config = applied.clone();
    baseline_toml = compact_toml(applied);
    page = 0;
    timezone_input = applied.timezone.value_or("");
    applied_service_url = applied.remote_management.service_url;
  }
}

void ConfigUi::escape() {
  if (file_picker.is_open()) {
    file_picker.cancel();
    return;
  }
  open = false;
  error_message.reset();
}

WorkingCheck ConfigUi::check() const {
  WorkingCheck c{working_config.clone(), {}, false};
  c.candidate.timezone = timezone_from_input(timezone_input);
  c.issues = c.candidate.validation_errors();
  c.changed = compact_toml(c.candidate) != baseline_toml;
  return c;
}

std::optional<config::AppConfig> ConfigUi::save_and_apply(std::string_view failure_prefix) {
  working_config.timezone = timezone_from_input(timezone_input);
  const std::vector<std::string> issues = working_config.validation_errors();
  if (!issues.empty()) {
    error_message = joined(issues, "\n");
    return std::nullopt;
  }
  if (auto saved = working_config.save(config_path); !saved) {
    error_message = std::string(failure_prefix) + saved.error();
    return std::nullopt;
  }
  open = false;
  error_message.reset();
  return working_config.clone();
}

std::optional<config::AppConfig> ConfigUi::finish_setup() {
  working_config.onboarding_completed = true;
  auto saved = save_and_apply("Failed to save setup: ");
  if (saved) {
    baseline_toml = compact_toml(*saved);
    onboarding = false;
  }
  return saved;
}

void ConfigUi::reset_changes() {
  auto baseline = config::AppConfig::from_toml_str(baseline_toml);
  if (!baseline) return;
  working_config = std::move(baseline).value();
  timezone_input = working_config.timezone.value_or("");
  error_message.reset();
}

std::optional<config::AppConfig> ConfigUi::show(TestingInputs& testing) {
  OwnerStyle style;
  owner_masthead();
  const WorkingCheck c = check();
  draw_status_strip(*this, c);
  gui::space(10);

  page = std::clamp(page, 0, kOwnerPageCount - 1);
  const OwnerPage& shown = owner_pages()[static_cast<std::size_t>(page)];
  {
    gui::IdScope id(shown.label);
    gui::ScrollArea area("owner_page", {.max_height = std::max(gui::available().y - shown.reserved_below, shown.min_height)});
    if (area) shown.draw(*this, testing);
  }
  if (error_message) {
    gui::space(10);
    owner_text(*error_message, {.color = P.error, .wrap = true});
  }
  gui::space(8);

  std::optional<config::AppConfig> saved;
  {
    const float row = std::max(gui::available().x - 22, 120.0f);
    gui::Panel bar({.fill = P.ink, .border = P.gold, .margins = {10, 7, 10, 7}, .min_width = row + 20});
    if (owner_button("SAVE & APPLY", {.kind = ButtonKind::primary, .min_size = {150, 36}, .emphasised = true,
                                      .enabled = c.issues.empty()})) {
      saved = save_and_apply();
    }
    gui::same_line_if_fits(gui::button_width("CLOSE WITHOUT SAVING"));
    if (owner_button("CLOSE WITHOUT SAVING", {.kind = ButtonKind::secondary, .min_size = {0, 36}})) {
      open = false;
      error_message.reset();
    }
    gui::same_line_if_fits(gui::button_width("RESET CHANGES"));
    if (owner_button("RESET CHANGES", {.kind = ButtonKind::secondary, .min_size = {0, 36}})) reset_changes();
    if (!c.issues.empty()) {
      const std::string fix =
          "Fix " + std::to_string(c.issues.size()) + " highlighted configuration issue(s) before saving.";
      gui::same_line_if_fits(320);
      gui::label(fix, {.color = P.warning, .wrap = true, .beside_controls = true});
    }
  }
  file_picker.draw();
  return saved;
}

void pick_file_with_filter(ConfigUi& state, std::string_view id, std::string_view filter_name,
                           std::vector<std::string> extensions) {
  auto rx = state.file_picker.open({std::string(filter_name), std::move(extensions)}, {});
  state.file_picks.insert_or_assign(std::string(id), std::move(rx));
}

std::optional<std::string> take_picked_file(ConfigUi& state, std::string_view id) {
  const auto it = state.file_picks.find(id);
  if (it == state.file_picks.end()) return std::nullopt;
  auto got = it->second.try_recv();
  if (!got && got.error() == RecvError::Empty) return std::nullopt;
  state.file_picks.erase(it);
  if (!got) return std::nullopt;  // the picker closed without an answer
  return std::move(got).value();
}

}  // namespace kavlon::owner
