#include "app/run.h"

#include <imgui.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "alarm/sdl_tone_output.h"
#include "app/kavlon_app.h"
#include "app/read_input.h"
#include "app/startup.h"
#include "app/status_report.h"
#include "app/board_glue.h"
#include "app/window_capture.h"
#include "base/jobs.h"
#include "base/log.h"
#include "gui/gl_window.h"
#include "gui/platform_log.h"
#include "gui/texture.h"
#include "ui/fonts.h"

namespace fs = std::filesystem;

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";
constexpr std::chrono::seconds kStatsEvery{10};

// SIGTERM (the service manager stopping the board) or SIGINT, once received: the frame loop
// ends as if the window were closed, so that every job and child process is stopped and waited
// for by its owner before the process ends. Set by the handler on whichever thread the signal
// lands, read by the frame loop: only a lock-free atomic is safe in both.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");
// The system's error number when the handler could not put the default actions back, else 0:
// a handler can log nothing, so the frame loop reports it with the stop.
std::atomic<int> g_default_action_error{0};

struct sigaction default_action() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return action;
}

extern "C" void note_stop_signal(int signal_number) {
  const int saved_errno = errno;
  g_stop_signal.store(signal_number);
  // A second SIGTERM or SIGINT is not waited for: it ends the process at once by its default
  // action, should the orderly shutdown hang (or the one who sent it be in a hurry).
  const struct sigaction action = default_action();
  for (int s : {SIGTERM, SIGINT}) {
    if (sigaction(s, &action, nullptr) != 0) g_default_action_error.store(errno);
  }
  errno = saved_errno;
}

const char* stop_signal_name(int signal_number) { return signal_number == SIGTERM ? "SIGTERM" : "SIGINT"; }

std::string system_message(int error_number) { return std::error_code(error_number, std::generic_category()).message(); }

// Says why the board closes; and, when the handler could not put the default actions back,
// that a second signal will not hurry it.
void log_stop_signal(int signal_number) {
  log::info(kModule, std::string("received ") + stop_signal_name(signal_number) + "; closing");
  if (const int error = g_default_action_error.load()) {
    log::warn(kModule, "a second SIGTERM or SIGINT will not end the board at once: their default actions could not be "
                       "restored: " + system_message(error));
  }
}

// Ends the process by the stop signal it was sent, as a service manager expects of a program it
// stopped. Whatever still runs ends with it.
[[noreturn]] void end_by_stop_signal(int signal_number) {
  std::fflush(stdout);
  std::fflush(stderr);
  const struct sigaction action = default_action();
  if (sigaction(signal_number, &action, nullptr) == 0) {
    ::raise(signal_number);
  } else {
    log::warn(kModule, std::string("could not restore the default action of ") + stop_signal_name(signal_number) +
                           ": " + system_message(errno) + "; exiting with status " +
                           std::to_string(128 + signal_number));
  }
  // Still running: the status a shell reports for a process ended by that signal.
  std::fflush(stdout);
  ::_exit(128 + signal_number);
}

}  // namespace

Result<void> install_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  // Both signals are held off while the handler runs, so it sees a second one only after it
  // has put the default actions back.
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGINT);
  // Calls under way on other threads (a pipe read, a file write) carry on rather than fail.
  action.sa_flags = SA_RESTART;
  std::string failed;
  for (int signal_number : {SIGTERM, SIGINT}) {
    if (sigaction(signal_number, &action, nullptr) != 0) {
      failed += std::string(failed.empty() ? "" : "; ") + stop_signal_name(signal_number) + ": " + system_message(errno);
    }
  }
  if (!failed.empty()) return make_error("could not install the stop signal handler: " + failed);
  return ok_result();
}

int received_stop_signal() { return g_stop_signal.load(); }

namespace {

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

std::chrono::microseconds process_cpu_time() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::microseconds(ts.tv_nsec / 1000);
}

// The default audio output, opened once the first frame is on the screen: opening it takes a
// tenth of a second on some systems, and the board has nothing to say before it shows. A beep
// asked for earlier opens it at once.
class LateToneOutput : public alarm::ToneOutput {
 public:
  void open() {
    if (opened_) return;
    opened_ = true;
    device_ = alarm::open_default_tone_output();
  }
  void play_beep() override {
    open();
    if (device_) device_->play_beep();
  }

 private:
  bool opened_ = false;
  std::unique_ptr<alarm::ToneOutput> device_;
};

// The screen the window is on, in pixels: the largest the window can become, so the largest
// the board draws its pictures.
gui::Vec2 screen_size(const gui::Context& ctx) {
  const float ppp = ctx.point_scale().pixels_per_point;
  gui::Vec2 size{ctx.display_size().x * ppp, ctx.display_size().y * ppp};
  if (const auto desktop = gui::GlWindow::desktop_size()) {
    size.x = std::max(size.x, static_cast<float>(desktop->first));
    size.y = std::max(size.y, static_cast<float>(desktop->second));
  }
  return size;
}

}  // namespace

bool draw_status_window(const config::AppConfig& config, const data::DisplayData* data, std::int32_t day_offset,
                        std::optional<std::chrono::nanoseconds> time_override, bool* open) {
  static const data::DisplayData empty;
  const auto today = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const auto report = compute_status_report(config, data ? *data : empty, day_offset, time_override, today);
  return draw_system_status_window(report, open);
}

Result<int> run(config::AppConfig config, fs::path config_path, std::chrono::steady_clock::time_point started) {
  gui::WindowOptions options;
  options.title = config.window_title;
  options.fullscreen = config.fullscreen;
  if (config.fullscreen) {
    // Without a window manager (a kiosk session) a desktop-fullscreen window keeps its
    // requested size, so it is asked for at the screen's size from the start.
    if (const auto size = gui::GlWindow::desktop_size()) std::tie(options.width, options.height) = *size;
  }
  // The loop paces itself; waiting for the display's refresh would only add blocking.
  options.vsync = false;
  // Baked while the window and the GL driver start; the application installs the same fonts
  // again, which then changes nothing.
  options.fonts = ui::load_font_definitions(config.ui.font);
  auto opened = gui::GlWindow::open(options);
  if (!opened) return make_error(opened.error());
  auto window = std::move(opened).value();
  gui::Context& ctx = window->context();

  const gui::GpuInfo& gpu = window->gpu();
  AppHooks hooks;
  hooks.images.load.limits.max_side = gpu.max_texture_side;
  hooks.images.screen = screen_size(ctx);
  hooks.images.upload = gui::Texture::upload;
  log::debug(kModule, "kavlon renderer",
             {{"gl_renderer", gpu.renderer}, {"gl_version", gpu.version}, {"max_texture_side", gpu.max_texture_side},
              {"since_start_ms", ms_since(started)}});
  attach_board(hooks, ctx);
  LateToneOutput* tone = nullptr;  // owned by the application's alert engine
  hooks.open_tone_output = [&tone]() {
    auto output = std::make_unique<LateToneOutput>();
    tone = output.get();
    return output;
  };
  hooks.draw_status_window = draw_status_window;
  hooks.capture_window = [&window](std::string tag) { window->request_capture(std::move(tag)); };

  KavlonApp app(std::move(config), std::move(config_path), std::move(hooks));
  log::debug(kModule, "application object ready", {{"since_start_ms", ms_since(started)}});
  bool first = true;
  const bool trace_frames = log::enabled(kModule, log::Level::Trace);
  const bool debug = log::enabled(kModule, log::Level::Debug);
  auto cpu_mark = process_cpu_time();
  auto stats_mark = std::chrono::steady_clock::now();
  gui::PresentStats stats_before = window->stats();
  for (;;) {
    const auto frame_start = std::chrono::steady_clock::now();
    if (trace_frames) {
      // CPU of the whole process (audio, GL driver threads and workers included) since the
      // previous frame began: the cost of one paced frame.
      const auto cpu_now = process_cpu_time();
      log::trace(kModule, "frame", {{"cpu_us", (cpu_now - cpu_mark).count()}});
      cpu_mark = cpu_now;
    }
    FrameInput input;
    bool quit = false;
    std::vector<gui::InputEvent> events = window->poll_events();
    input.captures = take_window_captures(events);
    read_input(events, input, quit);
    if (quit) break;
    if (const int signal_number = received_stop_signal(); signal_number != 0) {
      log_stop_signal(signal_number);
      break;
    }
    window->begin_frame();
    read_board_keys(ctx.keys_left(), input);
    input.toolkit_time_s = ImGui::GetTime();
    input.time_step_s = std::max(0.0f, ImGui::GetIO().DeltaTime);
    input.now_steady = std::chrono::steady_clock::now();
    app.update(input);
    window->end_frame();
    app.end_frame();
    if (const auto status = app.exit_status()) return *status;
    if (first) {
      first = false;
      log::debug(kModule, "first frame drawn", {{"since_start_ms", ms_since(started)}});
      if (tone) tone->open();
    }
    if (debug && frame_start - stats_mark >= kStatsEvery) {
      // How much of the screen the frames changed: the benchmark reads these lines.
      const gui::PresentStats& now = window->stats();
      log::debug(kModule, "presentation", {{"frames", now.frames - stats_before.frames},
                                           {"presented", now.presented - stats_before.presented},
                                           {"painted_pixels", now.painted_pixels - stats_before.painted_pixels},
                                           {"drawn_pixels", now.drawn_pixels - stats_before.drawn_pixels},
                                           {"full_redraw", window->full_redraw()}});
      stats_before = now;
      stats_mark = frame_start;
    }
    // Sleep until the next frame is due (sooner while the live video asks), waking early for input.
    const auto spent = std::chrono::steady_clock::now() - frame_start;
    window->wait_for_input(std::chrono::duration_cast<std::chrono::milliseconds>(app.next_frame_within() - spent));
  }
  return 0;
}

namespace {

// How often start-up looks for a stop signal while it waits for the configuration.
constexpr std::chrono::milliseconds kStopPollInterval{10};

// Before the window opens there is nothing of the board's to wind down: a stop signal received
// ends the process by that signal at once.
void end_now_if_stopped() {
  if (const int signal_number = received_stop_signal(); signal_number != 0) {
    log_stop_signal(signal_number);
    end_by_stop_signal(signal_number);
  }
}

// AppConfig::load_or_default for start-up, on a job, so that a stop signal need not wait for
// it: a configuration of a hundred megabytes (imported pictures) takes seconds to read, and the
// TOML reader cannot be interrupted. After a stop signal this never returns: the process ends
// by the signal while the job may still be reading, which is safe because the load only reads,
// and the one file it may write, the last-good copy, is replaced by a rename that has happened
// or not (a temporary file it leaves goes with the next write, base/atomic_file.h). The job is
// therefore left running rather than waited for; on every other road its owner joins it.
Result<config::AppConfig> load_config_for_start(const fs::path& config_path) {
  JobOwner jobs;
  auto load = jobs.start("configuration load", [config_path] { return config::AppConfig::load_or_default(config_path); });
  for (;;) {
    end_now_if_stopped();
    auto message = load.try_recv();
    if (message) return std::move(message).value();
    if (message.error() == RecvError::Disconnected) return make_error("configuration load ended without a result");
    std::this_thread::sleep_for(kStopPollInterval);
  }
}

}  // namespace

int run_main() {
  const auto started = std::chrono::steady_clock::now();
  const Result<void> stop_signals = install_stop_signals();
  log::install();
  if (!stop_signals) log::warn(kModule, stop_signals.error());
  gui::route_platform_logs();

  const ConfigChoice choice = choose_config_path();
  // The path is made absolute before the working directory moves, so that a relative path
  // with a folder part still names the same file afterwards.
  std::error_code ec;
  fs::path config_path = fs::absolute(choice.path, ec);
  if (ec) config_path = choice.path;
  if (const fs::path dir = choice.path.parent_path(); !dir.empty()) {
    if (::chdir(dir.c_str()) != 0) {
      log::warn(kModule, "failed to set current dir to config dir " + dir.string() + ": " + system_message(errno));
    }
  }
  log::info(kModule, "using config: " + choice.path.string());

  auto config = load_config_for_start(config_path);
  if (!config) {
    std::cerr << "Error: " << config.error() << std::endl;
    return 1;
  }
  // A stop that came while the configuration was being taken on: no window is opened for it.
  end_now_if_stopped();
  auto result = run(std::move(config).value(), config_path, started);
  if (!result) {
    std::cerr << "Error: " << result.error() << std::endl;
    return 1;
  }
  // Everything has ended; the process now ends by the signal it was sent.
  if (const int signal_number = received_stop_signal(); signal_number != 0) end_by_stop_signal(signal_number);
  return *result;
}

}  // namespace kavlon::app
