#include "app/kavlon_app.h"

#include "app/display_controls.h"
#include "app/effective_time.h"
#include "app/impressions.h"
#include "app/owner_center/jobs.h"
#include "app/owner_center/window.h"
#include "base/log.h"
#include "base/white_space.h"
#include "config/payment_links.h"
#include "ui/header_live_panel.h"

namespace kavlon::app {

constexpr const char* kModule = "kavlon::app";
constexpr const char* kRemoteModule = "kavlon::remote";

namespace {

// A failure's reason on one line: its lines trimmed, blank ones left out, each joined to the
// next by "; ", or by a space after a line ending in ":" (a heading such as "configuration
// validation failed:" before its messages).
std::string compute_one_line_reason(std::string_view reason) {
  std::string out;
  std::size_t start = 0;
  while (start <= reason.size()) {
    std::size_t end = reason.find('\n', start);
    if (end == std::string_view::npos) end = reason.size();
    const std::string_view line = trim_white_space(reason.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    if (!out.empty()) out += out.back() == ':' ? " " : "; ";
    out += line;
  }
  return out;
}

}  // namespace

std::optional<std::filesystem::file_time_type> read_mtime(const std::filesystem::path& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return t;
}

KavlonApp::KavlonApp(config::AppConfig config, std::filesystem::path config_path, AppHooks hooks)
    : hooks_(std::move(hooks)),
      config_path_(std::move(config_path)),
      images_(hooks_.images),
      live_frame_(hooks_.video_frames) {
  if (hooks_.install_fonts_and_style) hooks_.install_fonts_and_style(config);
  images_.start(config, config_path_);
  if (hooks_.make_provider) provider_ = hooks_.make_provider(config, config_path_);
  config_mtime_ = read_mtime(config_path_);
  // Opens in guided-setup mode when onboarding is not completed.
  config_ui_ = owner::ConfigUi::create(config, config_path_);
  applied_issue_count_ = config.validation_errors().size();
  config_ = std::move(config);
  const auto now = std::chrono::steady_clock::now();
  last_hot_reload_check_ = now;
  alarm_ = alarm::AlarmEngine(hooks_.open_tone_output ? hooks_.open_tone_output() : nullptr);
  last_interaction_ = now;
}

void KavlonApp::rebuild_runtime(config::AppConfig config) {
  config_ = std::move(config);
  applied_issue_count_ = config_.validation_errors().size();
  provider_.reset();  // drops any weather request the old provider was waiting for
  if (hooks_.make_provider) provider_ = hooks_.make_provider(config_, config_path_);
  display_data_.reset();
  data_second_.reset();
  // Each slot keeps its texture until the new picture arrives; the texture layer keeps a
  // texture the frame being built has painted until that frame is drawn.
  images_.start(config_, config_path_);
  if (hooks_.install_fonts_and_style) hooks_.install_fonts_and_style(config_);
}

void KavlonApp::end_frame() { images_.poll(); }

std::chrono::milliseconds KavlonApp::next_frame_within() const {
  if (live_view_.repaint_after) return std::min(kFramePace, *live_view_.repaint_after);
  return kFramePace;
}

void KavlonApp::maybe_hot_reload_config(std::chrono::steady_clock::time_point now) {
  if (now - last_hot_reload_check_ < kHotReloadInterval) return;
  last_hot_reload_check_ = now;
  const auto mtime = read_mtime(config_path_);
  if (!mtime || mtime == config_mtime_) return;
  // Recorded before loading, so a broken file is tried once per change, not every check.
  config_mtime_ = mtime;
  auto loaded = config::AppConfig::load_or_default(config_path_);
  if (!loaded) {
    log::warn(kModule, "config hot-reload failed: " + compute_one_line_reason(loaded.error()));
    return;
  }
  rebuild_runtime(std::move(loaded).value());
  log::debug(kModule, "config reloaded");
  // A fresh state: the guided setup returns when the file still has onboarding to complete.
  config_ui_ = owner::ConfigUi::create(config_, config_path_);
}

void KavlonApp::refresh_display_data(data::UtcInstant effective) {
  const auto second = compute_effective_second(effective);
  if (display_data_ && data_second_ == second) return;
  if (!provider_) return;
  const std::chrono::year_month_day previous_date =
      display_data_ ? display_data_->effective_date : std::chrono::year_month_day{};
  display_data_ = provider_->get(effective, config_.ticker_text);
  data_second_ = second;
  if (display_data_->effective_date != previous_date) {
    log::debug(kModule, "effective date changed", {{"date", display_data_->gregorian_date}});
  }
}

void KavlonApp::report_payment_impression(double toolkit_time_s) {
  const auto& p = config_.payments;
  if (!p.enabled || !p.gateway_enabled || !p.track_impressions) {
    last_impression_key_.reset();
    return;
  }
  const auto active = config::active_payment_method_with(
      p, toolkit_time_s, [this](config::PaymentMethod m) { return textures().payment(m).has_value(); });
  const auto key = compute_impression_due(p, active);
  if (!key) {
    last_impression_key_.reset();
    return;
  }
  if (key == last_impression_key_) return;
  last_impression_key_ = key;
  if (hooks_.post_impression) hooks_.post_impression(compute_impression_url(p), compute_impression_body(p, *active.method));
}

void KavlonApp::toggle_owner_center() {
  config_ui_.toggle(config_);
  log::debug(kModule, config_ui_.open ? "owner center opened" : "owner center closed");
}

void KavlonApp::run_display_controls(std::chrono::steady_clock::time_point now) {
  if (now - last_interaction_ >= kControlsVisible) {
    controls_menu_open_ = false;
    return;
  }
  // Hidden while the Owner Center is open; the menu keeps its fold for when it closes.
  if (owner_center_open() || hooks_.gui == nullptr) return;
  const DisplayControlsActions act =
      draw_display_controls(*hooks_.gui, applied_issue_count_, day_offset_, controls_menu_open_);
  if (act.settings) toggle_owner_center();
  if (act.previous_day) day_offset_ = compute_day_step(day_offset_, -1);
  if (act.today) {
    day_offset_ = 0;
    time_override_.reset();
    time_override_input_.clear();
  }
  if (act.next_day) day_offset_ = compute_day_step(day_offset_, +1);
  if (act.status) status_window_open_ = true;
}

void KavlonApp::run_owner_center() {
  if (!owner_center_open()) return;
  // The frame loop asks for the next frame within 50 ms anyway, sooner than the 100 ms a
  // running job wants.
  (void)owner::poll_owner_jobs(config_ui_);
  if (hooks_.gui == nullptr) return;
  owner::TestingInputs testing{day_offset_, time_override_input_, time_override_, sof_zman_shema_at_, zone_};
  auto saved = owner::draw_owner_window(config_ui_, testing);
  if (!saved) return;
  // The file was just written: recorded, so the hot reload does not load it again.
  config_mtime_ = read_mtime(config_path_);
  rebuild_runtime(std::move(*saved));
  log::debug(kModule, "configuration saved and applied");
}

void KavlonApp::run_remote(const FrameInput& input) {
  for (const WindowCapture& capture : input.captures) {
    // A picture under another tag (one already uploading, say) is let go.
    (void)remote_.start_screenshot_upload(config_, capture.tag, capture.image);
  }
  remote::RemoteFrame frame = remote_.step(config_, owner_center_open(), input.now_steady);
  store_rotated_credentials(frame.rotated_credentials);
  if (frame.poll_error) log::warn(kRemoteModule, "remote management: " + *frame.poll_error);
  if (frame.configuration) apply_remote_configuration(std::move(*frame.configuration));
  for (const remote::RemoteAction& action : frame.actions) run_remote_action(action);
  if (!exit_status_ && remote_.restart_due()) {
    log::info(kRemoteModule, "remote restart acknowledged; exiting for service relaunch");
    exit_status_ = kRemoteRestartExitStatus;
  }
}

void KavlonApp::store_rotated_credentials(const std::vector<remote::CredentialToSave>& rotated) {
  for (const remote::CredentialToSave& credential : rotated) {
    std::string save_error;
    const auto save = [&](const config::AppConfig& c) {
      auto saved = c.save(config_path_);
      if (!saved) save_error = saved.error();
      return saved;
    };
    switch (remote_.store_rotated_credential(config_, credential, save)) {
      case remote::CredentialStore::stored:
        // The file was just written: recorded, so the hot reload does not load it again. The
        // Owner Center starts afresh from the new credential (unsaved edits are let go).
        config_mtime_ = read_mtime(config_path_);
        config_ui_ = owner::ConfigUi::create(config_, config_path_);
        log::info(kRemoteModule, "replacement credential saved", {{"command_id", credential.command_id}});
        break;
      case remote::CredentialStore::not_saved:
        log::warn(kRemoteModule, "failed to persist replacement credential: " + compute_one_line_reason(save_error),
                  {{"command_id", credential.command_id}});
        break;
      case remote::CredentialStore::dropped:
        log::warn(kRemoteModule, "replacement credential dropped: the remote connection changed while it was obtained",
                  {{"command_id", credential.command_id}});
        break;
    }
  }
}

void KavlonApp::apply_remote_configuration(remote::ReceivedConfig received) {
  // This board's identity is already merged in (RemoteManager::step).
  if (auto saved = received.config.save(config_path_); !saved) {
    const std::string reason = compute_one_line_reason(saved.error());
    remote_.reject_configuration(received.revision, reason);
    log::warn(kRemoteModule, "failed to save remote configuration: " + reason);
    return;
  }
  log::info(kRemoteModule, "applied remote configuration", {{"revision", received.revision}});
  config_mtime_ = read_mtime(config_path_);
  rebuild_runtime(std::move(received.config));
  config_ui_ = owner::ConfigUi::create(config_, config_path_);
}

void KavlonApp::run_remote_action(const remote::RemoteAction& action) {
  using remote::CommandAction;
  switch (action.action) {
    case CommandAction::reload_runtime:
      rebuild_runtime(config_.clone());
      break;
    case CommandAction::enter_test_mode:
      day_offset_ = 1;
      break;
    case CommandAction::exit_test_mode:
      day_offset_ = 0;
      time_override_.reset();
      break;
    case CommandAction::capture_screenshot:
      if (hooks_.capture_window) {
        hooks_.capture_window(action.command_id);
      } else {
        // No window to take a picture of: the upload fails at once instead of holding the
        // command (and a restart) open for ever.
        (void)remote_.start_screenshot_upload(config_, action.command_id, nullptr);
      }
      break;
    case CommandAction::restart_app:
    case CommandAction::rotate_credentials:
    case CommandAction::none:
      break;  // started or queued by the remote client already
  }
}

// The live stream moves on before the board is drawn: the engine is told whether the panel is
// seen this frame (it starts and restarts the video only then) and its newest picture goes to
// the GPU, replacing the last one in place.
void KavlonApp::step_live_panel(std::chrono::steady_clock::time_point now) {
  live_panel_shown_ = display_data_ && hooks_.render_board &&
                      ui::compute_live_panel_shown(config_.payments, config_.experimental,
                                                   display_data_->show_jewish_history_panel);
  live_view_ = video_.tick(now, config_.experimental, live_panel_shown_);
  live_frame_.update(live_view_.frame, live_view_.frame_serial);
}

void KavlonApp::answer_live_panel(std::chrono::steady_clock::time_point now, const ui::LivePanelRequests& asked) {
  if (asked.retry_inline) video_.retry_inline(now, config_.experimental);
  if (asked.open_external) video_.open_external(config_.experimental);
}

void KavlonApp::update(const FrameInput& input) {
  // 1. Effective time.
  zone_ = tz::configured_or_local_zone(config_.timezone);
  const auto effective = compute_effective_time(input.now_utc, day_offset_, time_override_, zone_);

  // 2. Hot reload, not while the owner edits.
  if (!owner_center_open()) maybe_hot_reload_config(input.now_steady);

  // 3. Remote management: uploads, rotations, a poll's configuration and commands, a restart.
  run_remote(input);

  // 4. Display data, once per effective second.
  refresh_display_data(effective);

  // 5. The Sof Zman Krias Shema row, for the Owner Center's testing controls.
  sof_zman_shema_at_.reset();
  if (display_data_) {
    if (const auto* row = data::find_row(display_data_->zmanim, data::RowKind::sof_zman_shema)) sof_zman_shema_at_ = row->at;
  }

  // 6. Alert sound.
  std::optional<std::int64_t> countdown;
  if (display_data_ && display_data_->sof_zman_shema_countdown) countdown = display_data_->sof_zman_shema_countdown->count();
  alarm_.tick(config_.alerts.sof_zman_ksh_sound_enabled, config_.alerts.sof_zman_ksh_sound_seconds, countdown);

  // 7. Board, the live stream stepped before it and the live panel's buttons answered after.
  step_live_panel(input.now_steady);
  ui::LivePanelRequests asked;
  if (display_data_ && hooks_.render_board) {
    asked = hooks_.render_board(BoardFrame{config_, *display_data_, textures(), day_offset_, time_override_,
                                           std::max(0.0f, input.time_step_s),
                                           LivePanelFrame{live_view_, live_frame_.texture()}});
  }
  answer_live_panel(input.now_steady, asked);

  // 8. Payment impressions.
  report_payment_impression(input.toolkit_time_s);

  // 9. System Status window.
  bool refresh = false;
  if (status_window_open_ && hooks_.draw_status_window) {
    refresh = hooks_.draw_status_window(config_, display_data_ ? &*display_data_ : nullptr, day_offset_,
                                        time_override_, &status_window_open_);
  }

  // 10. Keys.
  const std::int32_t offset_before = day_offset_;
  for (int i = 0; i < input.page_up; ++i) day_offset_ = compute_day_step(day_offset_, +1);
  for (int i = 0; i < input.page_down; ++i) day_offset_ = compute_day_step(day_offset_, -1);
  if (input.home) day_offset_ = 0;
  if (input.owner_center_toggle) toggle_owner_center();
  if (input.interaction) last_interaction_ = input.now_steady;

  // 11. Display controls.
  run_display_controls(input.now_steady);
  if (day_offset_ != offset_before) log::debug(kModule, "test day offset changed", {{"days", day_offset_}});

  // 12. Escape: a file being chosen is let go first, then the Owner Center closes.
  if (input.escape && owner_center_open()) config_ui_.escape();

  // 13. Refresh requested in the System Status window.
  if (refresh) rebuild_runtime(config_.clone());

  // 14. The Owner Center: its jobs, its window, and a saved configuration applied.
  run_owner_center();
}

}  // namespace kavlon::app
