#include "app/run.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <unistd.h>

#include <time.h>

#include <cstdio>
#include <iostream>

#include "alarm/sdl_tone_output.h"
#include "app/impressions.h"
#include "app/kavlon_app.h"
#include "app/platform_log.h"
#include "app/startup.h"
#include "app/status_report.h"
#include "app/board_glue.h"
#include "app/window_capture.h"
#include "base/log.h"
#include "gui/gl_window.h"
#include "gui/texture.h"

namespace fs = std::filesystem;

namespace kavlon::app {
namespace {

constexpr const char* kModule = "kavlon::app";

std::chrono::microseconds process_cpu_time() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::microseconds(ts.tv_nsec / 1000);
}

void read_keys(const std::vector<gui::InputEvent>& events, FrameInput& in, bool& quit) {
  for (const auto& e : events) {
    switch (e.kind) {
      case gui::InputEvent::Kind::quit:
        quit = true;
        break;
      case gui::InputEvent::Kind::key_down:
        in.interaction = true;
        if (e.scancode == SDL_SCANCODE_PAGEUP) ++in.page_up;
        if (e.scancode == SDL_SCANCODE_PAGEDOWN) ++in.page_down;
        if (e.scancode == SDL_SCANCODE_HOME) in.home = true;
        if (e.scancode == SDL_SCANCODE_F1 || (e.scancode == SDL_SCANCODE_COMMA && e.ctrl)) {
          in.owner_center_toggle = true;
        }
        if (e.scancode == SDL_SCANCODE_ESCAPE) in.escape = true;
        break;
      case gui::InputEvent::Kind::key_up:
      case gui::InputEvent::Kind::text:
        in.interaction = true;
        break;
      case gui::InputEvent::Kind::mouse:  // includes mere pointer movement: see queued_interaction
      case gui::InputEvent::Kind::capture:  // taken by take_window_captures
      case gui::InputEvent::Kind::other:
        break;
    }
  }
}

std::string gl_text(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

// Pointer buttons, the wheel, touch and gestures count as input; pointer movement alone does
// not. The window's event digest folds movement into its mouse events, so the queue is looked
// at (not drained) before the window reads it.
bool queued_interaction() {
  SDL_PumpEvents();
  const std::pair<Uint32, Uint32> ranges[] = {{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP},
                                              {SDL_MOUSEWHEEL, SDL_MOUSEWHEEL},
                                              {SDL_FINGERDOWN, SDL_FINGERMOTION},
                                              {SDL_DOLLARGESTURE, SDL_MULTIGESTURE}};
  for (const auto& [first, last] : ranges) {
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, first, last) > 0) return true;
  }
  return false;
}

// The screen the window is on, in pixels: the largest the window can become, so the largest
// the board draws its pictures.
gui::Vec2 screen_size(const gui::Context& ctx) {
  gui::Vec2 size = ctx.display_size();
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    size.x = std::max(size.x, static_cast<float>(mode.w));
    size.y = std::max(size.y, static_cast<float>(mode.h));
  }
  return size;
}

bool draw_status_window(const config::AppConfig& config, const data::DisplayData* data, std::int32_t day_offset,
                        std::optional<std::chrono::nanoseconds> time_override, bool* open) {
  static const data::DisplayData empty;
  const auto today = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const auto report = compute_status_report(config, data ? *data : empty, day_offset, time_override, today);
  ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
  bool refresh = false;
  if (ImGui::Begin("System Status", open)) refresh = draw_status_window_body(report);
  ImGui::End();
  return refresh;
}

}  // namespace

Result<int> run(config::AppConfig config, fs::path config_path) {
  gui::WindowOptions options;
  options.title = config.window_title;
  options.fullscreen = config.fullscreen;
  if (config.fullscreen && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    // Without a window manager (a kiosk session) a desktop-fullscreen window keeps its
    // requested size, so it is asked for at the screen's size from the start.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
      options.width = mode.w;
      options.height = mode.h;
    }
  }
  // The loop paces itself; waiting for the display's refresh would only add blocking.
  options.vsync = false;
  auto opened = gui::GlWindow::open(options);
  if (!opened) return make_error(opened.error());
  auto window = std::move(opened).value();
  gui::Context& ctx = window->context();

  AppHooks hooks;
  hooks.images.load.limits.max_side = gui::query_max_texture_side();
  hooks.images.screen = screen_size(ctx);
  hooks.images.upload = gui::Texture::upload;
  log::debug(kModule, "kavlon renderer",
             {{"gl_renderer", gl_text(GL_RENDERER)},
              {"gl_version", gl_text(GL_VERSION)},
              {"max_texture_side", hooks.images.load.limits.max_side}});
  attach_board(hooks, ctx);
  hooks.post_impression = start_impression_post;
  hooks.open_tone_output = alarm::open_default_tone_output;
  hooks.draw_status_window = draw_status_window;
  hooks.capture_window = [&window](std::string tag) { window->request_capture(std::move(tag)); };

  KavlonApp app(std::move(config), std::move(config_path), std::move(hooks));
  log::debug(kModule, "application object ready");
  const auto started = std::chrono::steady_clock::now();
  bool first = true;
  const bool trace_frames = log::enabled(kModule, log::Level::Trace);
  auto cpu_mark = process_cpu_time();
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
    input.interaction = queued_interaction();
    std::vector<gui::InputEvent> events = window->poll_events();
    input.captures = take_window_captures(events);
    read_keys(events, input, quit);
    if (quit) break;
    window->begin_frame();
    input.toolkit_time_s = ImGui::GetTime();
    input.time_step_s = std::max(0.0f, ImGui::GetIO().DeltaTime);
    input.now_steady = std::chrono::steady_clock::now();
    app.update(input);
    window->end_frame();
    app.end_frame();
    if (const auto status = app.exit_status()) return *status;
    if (first) {
      first = false;
      log::debug(kModule, "first frame drawn",
                 {{"ms", std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                started)
                             .count()}});
    }
    // Sleep until the next frame is due (sooner while the live video asks), waking early for input.
    const auto spent = std::chrono::steady_clock::now() - frame_start;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(app.next_frame_within() - spent);
    if (left.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count()));
  }
  return 0;
}

int run_main() {
  log::install();
  route_platform_logs();

  const ConfigChoice choice = choose_config_path();
  // The path is made absolute before the working directory moves, so that a relative path
  // with a folder part still names the same file afterwards.
  std::error_code ec;
  fs::path config_path = fs::absolute(choice.path, ec);
  if (ec) config_path = choice.path;
  if (const fs::path dir = choice.path.parent_path(); !dir.empty()) {
    if (::chdir(dir.c_str()) != 0) {
      log::warn(kModule, "failed to set current dir to config dir " + dir.string() + ": " +
                             std::error_code(errno, std::generic_category()).message());
    }
  }
  log::info(kModule, "using config: " + choice.path.string());

  auto config = config::AppConfig::load_or_default(config_path);
  if (!config) {
    std::cerr << "Error: " << config.error() << std::endl;
    return 1;
  }
  auto result = run(std::move(config).value(), config_path);
  if (!result) {
    std::cerr << "Error: " << result.error() << std::endl;
    return 1;
  }
  return *result;
}

}  // namespace kavlon::app
