#pragma once
// The application object: everything the board keeps across frames, driven once a frame by
// the window runner on the UI thread. `update` is the only place where time advances for the
// board.
//
// The platform pieces it calls (texture loading, fonts, the provider, the painter, the
// impression post, the alert output) come in through AppHooks, so that the frame logic runs
// in tests without a window.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alarm/alarm_engine.h"
#include "app/config_file.h"
#include "app/live_frame.h"
#include "app/owner_center/config_ui.h"
#include "app/textures.h"
#include "base/jobs.h"
#include "config/app_config.h"
#include "data/display_data.h"
#include "gui/context.h"
#include "remote/remote_manager.h"
#include "remote/screenshot_upload.h"
#include "tz/tz.h"
#include "ui/web_embed.h"
#include "video/inline_video.h"

namespace kavlon::app {

// A picture of the window the frame loop asked for (AppHooks::capture_window), with its tag.
struct WindowCapture {
  std::string tag;
  std::shared_ptr<const remote::ScreenImage> image;  // shared with the upload, never copied
};

// Input of one frame, read from the window's own events (ImGui 1.86 loses a key pressed and
// released within one frame, so keys are not read from it); the test-day keys are those the
// toolkit left to the program (read_board_keys).
struct FrameInput {
  int page_up = 0;    // presses this frame
  int page_down = 0;
  bool home = false;
  bool owner_center_toggle = false;  // F1, or Ctrl+Comma
  bool escape = false;
  bool interaction = false;  // any key, text, button, wheel or touch; not pointer movement
  double toolkit_time_s = 0;  // the toolkit's clock, seconds since the window started
  float time_step_s = 0;      // never negative
  std::chrono::steady_clock::time_point now_steady = std::chrono::steady_clock::now();
  data::UtcInstant now_utc = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  std::vector<WindowCapture> captures{};  // pictures asked for in earlier frames, arrived now
};

struct BoardFrame;  // what the painter gets, see below

// The live panel's part of a board frame: the video engine's view of this frame and its newest
// picture on the GPU (none before the first picture, or without a GPU).
struct LivePanelFrame {
  const video::LivePanelView& view;
  const std::optional<gui::Texture>& picture;
};

struct AppHooks {
  // The toolkit context the application's own windows and overlays (the display controls, the
  // Owner Center) draw into, inside the frame. Null: they are not drawn (frame-logic tests).
  gui::Context* gui = nullptr;
  // How the board's pictures are read and uploaded; without an uploader the slots stay empty.
  BoardImages::Options images;
  // Fonts and theme style; the toolkit applies new fonts between frames.
  std::function<void(const config::AppConfig&)> install_fonts_and_style;
  // The data provider for the applied configuration.
  std::function<std::unique_ptr<data::DataProvider>(const config::AppConfig&, const std::filesystem::path&)>
      make_provider;
  // Paints the board; returns what the owner asked of the live panel in this frame.
  std::function<ui::LivePanelRequests(const BoardFrame&)> render_board;
  // How the live panel's pictures reach the GPU; empty: the panel never shows a picture.
  LiveFrameTexture::Gpu video_frames;
  // Reports a payment impression; empty: posted on a job of the application (start_impression_post).
  std::function<void(std::string url, std::string body)> post_impression;
  std::function<std::unique_ptr<alarm::ToneOutput>()> open_tone_output;
  // Draws the System Status window; true when a refresh was asked for. Empty: not drawn.
  std::function<bool(const config::AppConfig&, const data::DisplayData*, std::int32_t day_offset,
                     std::optional<std::chrono::nanoseconds> time_override, bool* open)>
      draw_status_window;
  // Asks the window for a picture of itself as this frame is rendered; it comes back with
  // `tag` in a later frame's FrameInput::captures. Empty: a capture fails at once (no window).
  std::function<void(std::string tag)> capture_window;
};

// Where a configuration the board takes on comes from. It decides whether it is saved first,
// what becomes of the Owner Center's working copy and what the log says (KavlonApp::adopt).
struct ConfigSource {
  enum class Kind {
    hot_reload,          // the file changed on disk and was loaded (already on disk)
    owner_center,        // SAVE & APPLY
    guided_setup,        // FINISH & START DISPLAY
    remote,              // received from the companion service
    rotated_credential,  // the applied configuration with a rotated token
    refresh,             // the same configuration again: "Refresh data sources", a remote reload
  };
  Kind kind = Kind::hot_reload;
  std::uint64_t revision = 0;                          // remote: the revision received
  std::optional<remote::CredentialToSave> credential{};  // rotated_credential: the new token and its command
};

struct BoardFrame {
  const config::AppConfig& config;
  const data::DisplayData& data;
  const LoadedTextures& textures;
  std::int32_t day_offset;
  std::optional<std::chrono::nanoseconds> time_override;
  float time_step_s;
  LivePanelFrame live_panel;
};

class KavlonApp {
 public:
  static constexpr std::chrono::seconds kControlsVisible{10};
  // A test day or time of day left behind by a passer-by returns to today after this long
  // without any interaction.
  static constexpr std::chrono::minutes kTestStateIdleReset{15};
  // Ends the program after an acknowledged remote restart, for the service manager to start it
  // again (EX_TEMPFAIL).
  static constexpr int kRemoteRestartExitStatus = 75;
  // The window asks for the next frame within this time at the latest.
  static constexpr std::chrono::milliseconds kFramePace{50};

  KavlonApp(config::AppConfig config, std::filesystem::path config_path, AppHooks hooks);
  // Stops every background job and waits for each to end.
  ~KavlonApp();
  KavlonApp(const KavlonApp&) = delete;
  KavlonApp& operator=(const KavlonApp&) = delete;

  void update(const FrameInput& input);
  // After the frame was rendered: puts a picture that has finished loading in its slot, for
  // the next frame to draw.
  void end_frame();
  // How long the window may wait for input before it runs the next frame: kFramePace, or
  // sooner when the live panel asked for a repaint sooner in this frame.
  std::chrono::milliseconds next_frame_within() const;

  // The one way a new configuration is taken on. One from outside the file (the Owner Center,
  // the companion service, a rotated credential) is saved first, on a worker, in the order
  // asked, and taken on when its save succeeds; one read from the file (hot reload) or asked
  // for again (refresh) is taken on at once. A received configuration equal to the applied one
  // is neither saved nor taken on again. Taking on decides between a full rebuild and a
  // credential-only change, what becomes of the Owner Center's working copy, and what the log
  // says. Never waits.
  void adopt(config::AppConfig config, ConfigSource source);
  // A configuration file job running or a save waiting for its turn.
  bool config_file_busy() const { return !config_file_.idle() || !saves_.empty(); }

  const config::AppConfig& config() const { return config_; }
  const std::optional<data::DisplayData>& display_data() const { return display_data_; }
  std::int32_t day_offset() const { return day_offset_; }
  const std::optional<std::string>& last_impression_key() const { return last_impression_key_; }
  const LoadedTextures& textures() const { return images_.textures(); }
  // Board pictures still loading.
  std::size_t images_loading() const { return images_.loading(); }
  const alarm::AlarmEngine& alarm() const { return alarm_; }
  bool status_window_open() const { return status_window_open_; }
  bool owner_center_open() const { return config_ui_.open; }
  const owner::ConfigUi& owner_center() const { return config_ui_; }
  owner::ConfigUi& owner_center() { return config_ui_; }  // for tests: what a page would do
  const std::optional<std::chrono::nanoseconds>& time_override() const { return time_override_; }
  const remote::RemoteManager& remote() const { return remote_; }
  // Set once the program must end, to its exit status (kRemoteRestartExitStatus); the window
  // runner finishes the frame and returns it.
  std::optional<int> exit_status() const { return exit_status_; }
  // The live stream's engine and this frame's view of it (for tests).
  const video::InlineVideo& inline_video() const { return video_; }
  const video::LivePanelView& live_panel_view() const { return live_view_; }
  bool live_panel_shown() const { return live_panel_shown_; }
  const std::optional<gui::Texture>& live_panel_picture() const { return live_frame_.texture(); }

 private:
  struct PendingSave {
    config::AppConfig config;
    ConfigSource source;
    std::string token_seen;  // the applied token when the save was asked for
  };

  // Step 2: the configuration file's finished job, the next save, the hot reload's look.
  void run_config_file(std::chrono::steady_clock::time_point now);
  void start_next_save();
  void finish_save(ConfigSaved saved, ConfigSource source);
  // Swaps in a new applied configuration: provider, display cache, textures (the pictures whose
  // source changed, or all of them with `refresh`), fonts, style. The weather ticker stays when
  // the weather is asked the same, unless `refresh` asks for every source again. Never waits
  // for the old provider's jobs.
  void rebuild_runtime(config::AppConfig config, bool refresh = false);
  // Takes on a configuration that is on disk now (loaded, saved, or the same again).
  void take_on(config::AppConfig config, const ConfigSource& source);
  // Warnings about the configuration just taken on (also at start-up).
  void warn_about_applied_config();
  // Test day and time back to today once nobody has touched the board for a while.
  void expire_test_state(std::chrono::steady_clock::time_point now);
  void refresh_display_data(data::UtcInstant effective);
  void report_payment_impression(double toolkit_time_s);
  void toggle_owner_center();
  void close_front_window();
  void run_display_controls(std::chrono::steady_clock::time_point now);
  void run_owner_center();
  // Step 3: the remote client's hand-off, one function per kind of outcome.
  void run_remote(const FrameInput& input);
  void run_remote_action(const remote::RemoteAction& action);
  void step_live_panel(std::chrono::steady_clock::time_point now);
  void answer_live_panel(std::chrono::steady_clock::time_point now, const ui::LivePanelRequests& asked);

  AppHooks hooks_;
  // Every background job of the application and of its Owner Center, and those handed over by
  // a replaced provider (reaped each frame); declared first, so it is destroyed last, once
  // every Job below has asked its job to stop.
  std::shared_ptr<JobOwner> jobs_ = std::make_shared<JobOwner>();
  config::AppConfig config_;
  ConfigFile config_file_;
  std::deque<PendingSave> saves_;           // saves waiting for the file, in the order asked
  std::optional<ConfigSource> saving_;      // what the save under way is for
  std::unique_ptr<data::DataProvider> provider_;
  std::optional<data::DisplayData> display_data_;
  std::optional<std::int64_t> data_second_;
  std::size_t applied_issue_count_ = 0;  // validation messages of `config_`
  tz::ZoneRef zone_;                      // the applied zone (or the system's), resolved this frame
  BoardImages images_;
  owner::ConfigUi config_ui_;
  alarm::AlarmEngine alarm_;
  std::optional<std::string> last_impression_key_;
  std::chrono::steady_clock::time_point last_interaction_;
  std::optional<std::chrono::nanoseconds> time_override_;
  std::string time_override_input_;
  std::int32_t day_offset_ = 0;
  // When the test day or time last changed, from any side, and what they were then.
  std::chrono::steady_clock::time_point test_state_changed_;
  std::int32_t seen_day_offset_ = 0;
  std::optional<std::chrono::nanoseconds> seen_time_override_;
  bool controls_menu_open_ = false;
  bool status_window_open_ = false;
  std::optional<data::LocalTimeOfDay> sof_zman_shema_at_;  // this frame's, for the Owner Center's testing controls
  remote::RemoteManager remote_;
  std::optional<int> exit_status_;
  // The live stream: its engine (worker, ffmpeg, retries, "Open external") outlives rebuilds;
  // a changed address or tuning restarts it by itself.
  video::InlineVideo video_;
  video::LivePanelView live_view_;
  bool live_panel_shown_ = false;
  LiveFrameTexture live_frame_;
};

}  // namespace kavlon::app
