#include "app/kavlon_app.h"

#include <utility>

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

// `candidate` equals `applied` but for the board's token: taking it on changes nothing the board
// shows. Compared in place: a copy of a configuration may hold megabytes of pictures.
bool differs_only_in_token(config::AppConfig& candidate, const config::AppConfig& applied) {
  std::string& token = candidate.remote_management.board_token;
  if (token == applied.remote_management.board_token) return false;
  std::string own = std::exchange(token, applied.remote_management.board_token);
  const bool rest_equal = candidate == applied;
  token = std::move(own);
  return rest_equal;
}

}  // namespace

KavlonApp::KavlonApp(config::AppConfig config, std::filesystem::path config_path, AppHooks hooks)
    : hooks_(std::move(hooks)),
      config_file_(config_path, read_mtime(config_path), *jobs_, std::chrono::steady_clock::now()),
      images_(hooks_.images),
      live_frame_(hooks_.video_frames) {
  if (hooks_.install_fonts_and_style) hooks_.install_fonts_and_style(config);
  images_.start(config, config_file_.path());
  if (hooks_.make_provider) provider_ = hooks_.make_provider(config, config_file_.path());
  // Opens in guided-setup mode when onboarding is not completed.
  config_ui_ = owner::ConfigUi::create(config, config_file_.path(), jobs_);
  config_ui_.on_disk = config_file_.mtime().has_value();
  applied_issue_count_ = config.validation_errors().size();
  config_ = std::move(config);
  const auto now = std::chrono::steady_clock::now();
  alarm_ = alarm::AlarmEngine(hooks_.open_tone_output ? hooks_.open_tone_output() : nullptr);
  last_interaction_ = now;
  test_state_changed_ = now;
  warn_about_applied_config();
}

KavlonApp::~KavlonApp() {
  // Everything still running is told to stop, then waited for: a save finishes, a download or
  // a pairing request ends at once. Nothing outlives the board.
  jobs_->stop_and_join();
  log::debug(kModule, "background jobs ended");
}

void KavlonApp::rebuild_runtime(config::AppConfig config, bool refresh) {
  config_ = std::move(config);
  applied_issue_count_ = config_.validation_errors().size();
  // The old provider passes its weather ticker on when the weather is asked the same (not on a
  // refresh, which asks for a new forecast too), and otherwise hands the fetch under way to the
  // application's jobs, stopped: a request in a name lookup can take seconds to end, and the
  // frame must not wait for it.
  std::unique_ptr<data::DataProvider> previous = std::move(provider_);
  if (hooks_.make_provider) provider_ = hooks_.make_provider(config_, config_file_.path());
  if (previous) previous->retire(refresh ? nullptr : provider_.get(), *jobs_);
  previous.reset();
  display_data_.reset();
  data_second_.reset();
  // Only pictures whose source changed are read again (all of them on a refresh). Each slot
  // keeps its texture until the new picture arrives; the texture layer keeps a texture the
  // frame being built has painted until that frame is drawn.
  images_.start(config_, config_file_.path(), refresh);
  if (hooks_.install_fonts_and_style) hooks_.install_fonts_and_style(config_);
}

void KavlonApp::adopt(config::AppConfig config, ConfigSource source) {
  using Kind = ConfigSource::Kind;
  switch (source.kind) {
    case Kind::hot_reload:
    case Kind::refresh:
      take_on(std::move(config), source);
      return;
    case Kind::remote:
      // The service sends its configuration again with every reply that carries a command;
      // rewriting an unchanged file each time would wear out the board's flash storage.
      if (config == config_) {
        log::debug(kRemoteModule, "remote configuration unchanged", {{"revision", source.revision}});
        return;
      }
      break;
    case Kind::owner_center:
    case Kind::guided_setup:
    case Kind::rotated_credential:
      break;
  }
  saves_.push_back(PendingSave{std::move(config), std::move(source), config_.remote_management.board_token});
  start_next_save();
}

void KavlonApp::start_next_save() {
  while (!saves_.empty() && config_file_.idle()) {
    PendingSave next = std::move(saves_.front());
    saves_.pop_front();
    if (next.source.kind == ConfigSource::Kind::rotated_credential) {
      const remote::CredentialToSave& credential = *next.source.credential;
      if (!remote_.credential_belongs(config_, credential)) {
        log::warn(kRemoteModule, "replacement credential dropped: the remote connection changed while it was obtained",
                  {{"command_id", credential.command_id}});
        continue;
      }
      // Made from the applied configuration as it is now, after the saves before it.
      next.config = remote::compute_config_with_credential(config_, credential.credential);
    } else if (next.config.remote_management.board_token == next.token_seen &&
               config_.remote_management.board_token != next.token_seen) {
      // A token rotated while this save waited: the old one is revoked and must not return.
      next.config.remote_management.board_token = config_.remote_management.board_token;
    }
    saving_ = std::move(next.source);
    config_file_.start_save(std::move(next.config));
  }
}

void KavlonApp::run_config_file(std::chrono::steady_clock::time_point now) {
  if (auto outcome = config_file_.poll()) {
    if (auto* reloaded = std::get_if<ConfigReloaded>(&*outcome)) {
      if (reloaded->loaded) {
        take_on(std::move(reloaded->loaded).value(), ConfigSource{ConfigSource::Kind::hot_reload});
      } else {
        log::warn(kModule, "config hot-reload failed: " + compute_one_line_reason(reloaded->loaded.error()));
      }
    } else {
      ConfigSource source = std::move(*saving_);
      saving_.reset();
      finish_save(std::move(std::get<ConfigSaved>(*outcome)), std::move(source));
    }
  }
  start_next_save();
  // Not while the owner edits: the file changes under the Owner Center only through it.
  if (!owner_center_open() && saves_.empty()) config_file_.maybe_check(now);
}

void KavlonApp::finish_save(ConfigSaved saved, ConfigSource source) {
  using Kind = ConfigSource::Kind;
  if (saved.saved) {
    if (source.kind == Kind::rotated_credential) {
      // Recorded as the command's success; the token goes into the applied configuration in
      // place (the save of exactly this is behind us).
      const auto was_saved = [](const config::AppConfig&) { return ok_result(); };
      if (remote_.store_rotated_credential(config_, *source.credential, was_saved) != remote::CredentialStore::stored) {
        return;  // cannot happen: nothing else changed the connection while the save ran
      }
    }
    take_on(std::move(saved.config), source);
    return;
  }
  const std::string& error = saved.saved.error();
  switch (source.kind) {
    case Kind::owner_center:
    case Kind::guided_setup:
      config_ui_.save_failed(error);
      break;
    case Kind::remote: {
      const std::string reason = compute_one_line_reason(error);
      remote_.reject_configuration(source.revision, reason);
      log::warn(kRemoteModule, "failed to save remote configuration: " + reason);
      break;
    }
    case Kind::rotated_credential: {
      const auto failed = [&error](const config::AppConfig&) -> Result<void> { return make_error(error); };
      (void)remote_.store_rotated_credential(config_, *source.credential, failed);
      log::warn(kRemoteModule, "failed to persist replacement credential: " + compute_one_line_reason(error),
                {{"command_id", source.credential->command_id}});
      break;
    }
    case Kind::hot_reload:
    case Kind::refresh:
      break;  // never saved
  }
}

void KavlonApp::take_on(config::AppConfig config, const ConfigSource& source) {
  using Kind = ConfigSource::Kind;
  if (source.kind != Kind::refresh && differs_only_in_token(config, config_)) {
    // A credential is no reason to reload pictures and data.
    config_.remote_management.board_token = std::move(config.remote_management.board_token);
  } else if (source.kind != Kind::rotated_credential) {
    rebuild_runtime(std::move(config), source.kind == Kind::refresh);
  }
  switch (source.kind) {
    case Kind::hot_reload:
      log::debug(kModule, "config reloaded");
      config_ui_.follow(config_);
      break;
    case Kind::owner_center:
    case Kind::guided_setup:
      log::debug(kModule, "configuration saved and applied");
      config_ui_.save_done(config_);
      break;
    case Kind::remote:
      log::info(kRemoteModule, "applied remote configuration", {{"revision", source.revision}});
      config_ui_.follow(config_);
      break;
    case Kind::rotated_credential:
      log::info(kRemoteModule, "replacement credential saved", {{"command_id", source.credential->command_id}});
      config_ui_.follow(config_);
      break;
    case Kind::refresh:
      log::debug(kModule, "runtime rebuilt on request");
      return;  // the same configuration: nothing more to say about it
  }
  config_ui_.on_disk = true;
  warn_about_applied_config();
}

void KavlonApp::warn_about_applied_config() {
  // The one place for warnings about the configuration in use: logged at start-up and after each
  // configuration taken on (a reload, a save, a received one). Validation's errors the data
  // provider logs; these are what loads yet shows wrong times (a zone far from the place).
  for (const std::string& warning : config_.validation_warnings()) {
    log::warn(kModule, "configuration warning: " + warning);
  }
}

void KavlonApp::end_frame() { images_.poll(); }

std::chrono::milliseconds KavlonApp::next_frame_within() const {
  if (live_view_.repaint_after) return std::min(kFramePace, *live_view_.repaint_after);
  return kFramePace;
}

void KavlonApp::expire_test_state(std::chrono::steady_clock::time_point now) {
  // The clock starts at the later of the last touch and the last change of the test state, from
  // whichever side it came (keys, the display controls, the testing controls, a remote command).
  if (day_offset_ != seen_day_offset_ || time_override_ != seen_time_override_) {
    seen_day_offset_ = day_offset_;
    seen_time_override_ = time_override_;
    test_state_changed_ = now;
  }
  if (day_offset_ == 0 && !time_override_) return;
  if (now - std::max(last_interaction_, test_state_changed_) < kTestStateIdleReset) return;
  log::info(kModule, "test day and time returned to today after 15 minutes without interaction",
            {{"days", day_offset_}});
  day_offset_ = 0;
  time_override_.reset();
  time_override_input_.clear();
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
    // With the day's sunrise: what the zone and the place make of the day shows in the log.
    const data::TimeLabel* sunrise = data::find_row(display_data_->zmanim, data::RowKind::sunrise);
    log::debug(kModule, "effective date changed", {{"date", display_data_->gregorian_date}, {"sunrise", sunrise ? sunrise->time : std::string("none")}});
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
  if (hooks_.post_impression) {
    hooks_.post_impression(compute_impression_url(p), compute_impression_body(p, *active.method));
  } else {
    start_impression_post(*jobs_, compute_impression_url(p), compute_impression_body(p, *active.method));
  }
}

void KavlonApp::close_front_window() {
  if (owner_center_open() && config_ui_.file_picker.is_open()) {
    config_ui_.escape();  // the picker's modal lies over everything
    return;
  }
  const bool status_in_front = status_window_open_ &&
                               (!owner_center_open() ||
                                (hooks_.gui != nullptr &&
                                 hooks_.gui->window_in_front("System Status", owner::owner_window_title(config_ui_))));
  if (status_in_front) {
    status_window_open_ = false;
  } else if (owner_center_open()) {
    config_ui_.escape();
  }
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
  owner::poll_owner_jobs(config_ui_);
  if (hooks_.gui == nullptr) return;
  owner::TestingInputs testing{day_offset_, time_override_input_, time_override_, sof_zman_shema_at_, zone_};
  auto to_save = owner::draw_owner_window(config_ui_, testing);
  if (!to_save) return;
  const bool setup = config_ui_.saving == owner::SaveKind::guided_setup;
  adopt(std::move(*to_save), ConfigSource{setup ? ConfigSource::Kind::guided_setup : ConfigSource::Kind::owner_center});
}

void KavlonApp::run_remote(const FrameInput& input) {
  for (const WindowCapture& capture : input.captures) {
    // A picture under another tag (one already uploading, say) is let go.
    (void)remote_.start_screenshot_upload(config_, capture.tag, capture.image);
  }
  remote::RemoteFrame frame = remote_.step(config_, owner_center_open(), input.now_steady);
  if (frame.poll_error) log::warn(kRemoteModule, "remote management: " + *frame.poll_error);
  // The configuration before the credentials: it carries this board's identity as it stands
  // now, and a new token saved after it then lands in the file it wrote.
  if (frame.configuration) {
    const std::uint64_t revision = frame.configuration->revision;
    adopt(std::move(frame.configuration->config), ConfigSource{ConfigSource::Kind::remote, revision});
  }
  for (remote::CredentialToSave& credential : frame.rotated_credentials) {
    adopt(config::AppConfig{}, ConfigSource{ConfigSource::Kind::rotated_credential, 0, std::move(credential)});
  }
  for (const remote::RemoteAction& action : frame.actions) run_remote_action(action);
  // Not while a save is under way or waiting: a rotated credential must reach the file first.
  if (!exit_status_ && remote_.restart_due() && !config_file_busy()) {
    log::info(kRemoteModule, "remote restart acknowledged; exiting for service relaunch");
    exit_status_ = kRemoteRestartExitStatus;
  }
}

void KavlonApp::run_remote_action(const remote::RemoteAction& action) {
  using remote::CommandAction;
  switch (action.action) {
    case CommandAction::reload_runtime:
      adopt(config_.clone(), ConfigSource{ConfigSource::Kind::refresh});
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
  // Jobs handed over by what was dropped (a replaced provider's fetch) are joined once ended.
  jobs_->reap();

  // 1. Effective time, after a forgotten test day has gone back to today.
  expire_test_state(input.now_steady);
  zone_ = tz::configured_or_local_zone(config_.timezone);
  const auto effective = compute_effective_time(input.now_utc, day_offset_, time_override_, zone_);

  // 2. The configuration file: a finished load or save taken on, the next save, the hot
  // reload's look (not while the owner edits).
  run_config_file(input.now_steady);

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

  // 12. Escape closes what is in front: an open list or a field being edited let go of it in
  // the toolkit already; else the file being chosen, the System Status window over the Owner
  // Center, the Owner Center, the System Status window.
  if (input.escape && !(hooks_.gui != nullptr && hooks_.gui->escape_taken())) close_front_window();

  // 13. Refresh requested in the System Status window.
  if (refresh) adopt(config_.clone(), ConfigSource{ConfigSource::Kind::refresh});

  // 14. The Owner Center: its jobs, its window, and a saved configuration applied.
  run_owner_center();
}

}  // namespace kavlon::app
