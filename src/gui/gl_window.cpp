#include "gui/gl_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <GLES3/gl3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/log.h"
#include "base/jobs.h"
#include "gui/presenter.h"
#include "gui/sub_buffer_copy.h"
#include "gui/texture.h"

namespace kavlon::gui {

namespace {

constexpr std::string_view kModule = "kavlon::gui";
// How long the loop may wait while input is still on its way to the toolkit.
constexpr std::chrono::milliseconds kGlidePace{16};
// A button press this close to a finger's touch (SDL's milliseconds) is that finger's.
constexpr std::uint32_t kFingerNearMs = 500;

bool env_on(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

Key key_of(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_TAB: return Key::tab;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_PAGEUP: return Key::page_up;
    case SDL_SCANCODE_PAGEDOWN: return Key::page_down;
    case SDL_SCANCODE_HOME: return Key::home;
    case SDL_SCANCODE_END: return Key::end;
    case SDL_SCANCODE_INSERT: return Key::insert;
    case SDL_SCANCODE_DELETE: return Key::del;
    case SDL_SCANCODE_BACKSPACE: return Key::backspace;
    case SDL_SCANCODE_SPACE: return Key::space;
    case SDL_SCANCODE_RETURN: return Key::enter;
    case SDL_SCANCODE_KP_ENTER: return Key::keypad_enter;
    case SDL_SCANCODE_ESCAPE: return Key::escape;
    case SDL_SCANCODE_A: return Key::a;
    case SDL_SCANCODE_C: return Key::c;
    case SDL_SCANCODE_V: return Key::v;
    case SDL_SCANCODE_X: return Key::x;
    case SDL_SCANCODE_Y: return Key::y;
    case SDL_SCANCODE_Z: return Key::z;
    case SDL_SCANCODE_F1: return Key::f1;
    case SDL_SCANCODE_COMMA: return Key::comma;
    default: return Key::unknown;
  }
}

struct ContextAttempt {
  GlFlavour flavour;
  int major, minor, profile;
  const char* glsl;
};

// A 3.2 core context where the driver has one; small boards' drivers (V3D, for one) stop at
// OpenGL 3.1, where a 3.0 context with GLSL 1.30 still serves the renderer; devices without
// desktop OpenGL get OpenGL ES 3.0.
constexpr ContextAttempt kAttempts[] = {
    {GlFlavour::desktop, 3, 2, SDL_GL_CONTEXT_PROFILE_CORE, "#version 150"},
    {GlFlavour::desktop, 3, 0, 0, "#version 130"},
    {GlFlavour::es, 3, 0, SDL_GL_CONTEXT_PROFILE_ES, "#version 300 es"},
};

std::string gl_text(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

struct BakedFonts {
  FontLibrary fonts;
  long long ms = 0;
};

}  // namespace

namespace {

// The screen a window is on, in pixels; none when SDL cannot say.
std::optional<Vec2> screen_of(SDL_Window* window) {
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return std::nullopt;
  return Vec2{static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

}  // namespace

void limit_software_rasteriser_threads() {
  // Without overwriting: an owner's own setting stands.
  ::setenv("LP_NUM_THREADS", "2", 0);
}

std::optional<std::pair<int, int>> GlWindow::desktop_size() {
  // The video subsystem stays up: the window opens on it next, and SDL_Quit ends it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return std::nullopt;
  return std::pair{mode.w, mode.h};
}

Result<std::unique_ptr<GlWindow>> GlWindow::open(const WindowOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  // The fonts are baked for the scale the window will most likely have: its size on its
  // screen, without a platform scale (which, when there is one, rebakes them once).
  const Vec2 asked{static_cast<float>(options.width), static_cast<float>(options.height)};
  std::optional<Vec2> screen;
  if (const auto desktop = desktop_size()) screen = Vec2{static_cast<float>(desktop->first), static_cast<float>(desktop->second)};
  const PointScale expected = compute_point_scale(screen.value_or(asked), asked, asked);
  // The atlas is baked while SDL and the GL driver start. The toolkit counts allocations in its
  // current context without a lock, so this runs only while no toolkit context exists, and the
  // window's own context is made after the atlas is in. The bake belongs to this call: on every
  // way out (an exception included) the owner waits for it, so it never runs beside a context.
  JobOwner bake_owner;
  Job<Result<BakedFonts>> baking;
  if (options.fonts && ImGui::GetCurrentContext() == nullptr) {
    baking = bake_owner.start("font atlas", [defs = *options.fonts, ppp = expected.pixels_per_point] {
      const auto t = std::chrono::steady_clock::now();
      BakedFonts baked{FontLibrary::build(defs, ppp)};
      baked.ms = ms_since(t);
      return baked;
    });
  }
  auto take_fonts = [&]() -> std::optional<BakedFonts> {
    if (!baking) return std::nullopt;
    auto got = baking.wait();
    baking.reset();
    bake_owner.stop_and_join();
    if (!got || !got->ok()) return std::nullopt;
    return std::move(*got).value();
  };
  auto fail = [&](std::string error) -> Result<std::unique_ptr<GlWindow>> {
    take_fonts();
    return make_error(std::move(error));
  };

  // The application's name, as the desktop shows it (sound settings, what keeps the screen on),
  // is the window's title; the window class stays the program's own name, "kavlon".
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return fail(std::string("SDL_Init failed: ") + SDL_GetError());
  const bool es_only = env_on("KAVLON_GLES");
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  const ContextAttempt* chosen = nullptr;
  std::optional<GlFlavour> window_flavour;
  std::string last_error;
  for (const ContextAttempt& a : kAttempts) {
    if (es_only && a.flavour != GlFlavour::es) continue;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    // SDL picks its GL library (GLX or EGL) when the window is made, by the profile asked for.
    if (window != nullptr && window_flavour != a.flavour) {
      SDL_DestroyWindow(window);
      window = nullptr;
    }
    if (window == nullptr) {
      Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
      if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
      window_flavour = a.flavour;
      if (window == nullptr) {
        last_error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        continue;
      }
    }
    gl = SDL_GL_CreateContext(window);
    if (gl != nullptr) {
      chosen = &a;
      break;
    }
    last_error = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
  }
  if (gl == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return fail(last_error);
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = window;
  w->gl_ = gl;
  w->full_redraw_ = options.full_redraw || env_on("KAVLON_FULL_REDRAW");
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  w->gpu_ = GpuInfo{gl_text(GL_RENDERER), gl_text(GL_VERSION), chosen->flavour == GlFlavour::es,
                    side > 0 ? static_cast<std::uint32_t>(side) : 2048u};
  log::debug(kModule, "gl context ready", {{"ms", ms_since(started)}, {"gl_version", w->gpu_.version}});

  const auto waiting = std::chrono::steady_clock::now();
  std::optional<BakedFonts> baked = take_fonts();
  w->ctx_ = std::make_unique<Context>(asked);
  w->ctx_->set_point_scale(expected);
  if (baked) {
    log::debug(kModule, "font atlas ready", {{"build_ms", baked->ms}, {"waited_ms", ms_since(waiting)}});
    w->ctx_->adopt_fonts(std::move(baked->fonts));
  } else if (options.fonts) {
    w->ctx_->set_font_definitions(*options.fonts);
  }
  w->update_point_scale();
  w->ctx_->make_current();
  // The SDL back end maps the toolkit's keys to SDL scancodes; keys reach the toolkit as our
  // own codes (poll_events), so the context's map of them is put back.
  ImGuiIO& io = ImGui::GetIO();
  int key_map[ImGuiKey_COUNT];
  std::copy(std::begin(io.KeyMap), std::end(io.KeyMap), key_map);
  w->sdl_backend_ = ImGui_ImplSDL2_InitForOpenGL(window, gl);
  std::copy(std::begin(key_map), std::end(key_map), io.KeyMap);
  if (!w->sdl_backend_) return make_error("the toolkit's SDL back end could not start");
  if (auto copy = SubBufferCopy::find()) w->sub_copy_ = std::make_unique<SubBufferCopy>(*copy);
  auto presenter = Presenter::create(chosen->flavour, chosen->glsl, w->sub_copy_ ? Picture::back_buffer : Picture::own);
  if (!presenter) return make_error(presenter.error());
  w->presenter_ = std::move(presenter).value();
  log::debug(kModule, "presenter ready",
             {{"partial_copies", w->sub_copy_ != nullptr}, {"one_channel_fonts", w->presenter_->one_channel_fonts()}});
  return w;
}

GlWindow::~GlWindow() {
  if (ctx_) {
    make_current();
    ctx_->make_current();
    delete_dropped_textures();
    presenter_.reset();  // the renderer keeps its state in the toolkit context
    // Shutting down a back end that never started trips ImGui's asserts.
    if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
    ctx_.reset();
  }
  if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
}

void GlWindow::make_current() const { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(gl_)); }

std::vector<InputEvent> GlWindow::poll_events() {
  ctx_->make_current();
  ImGuiIO& io = ImGui::GetIO();
  std::vector<InputEvent> events = std::exchange(captures_, {});
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT: ev.kind = InputEvent::Kind::quit; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: ev.kind = InputEvent::Kind::quit; break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED: exposed_ = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Keys and text reach the toolkit through the context's feed, one frame at a time, so
        // a tap within one poll is not lost (gui/input_feed.h).
        const bool down = e.type == SDL_KEYDOWN;
        ev.kind = down ? InputEvent::Kind::key_down : InputEvent::Kind::key_up;
        ev.key = key_of(e.key.keysym.scancode);
        // The modifiers held with this key, not as they stand once the whole poll is read: an
        // on-screen keyboard or a remote desktop sends Shift, Tab and both releases at once.
        const Uint16 mod = e.key.keysym.mod;
        ev.ctrl = (mod & KMOD_CTRL) != 0;
        ev.repeat = e.key.repeat != 0;
        ctx_->input_feed().push_key(ev.key, down,
                                    {(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0});
        io.KeySuper = (mod & KMOD_GUI) != 0;
        events.push_back(ev);
        continue;
      }
      case SDL_TEXTINPUT:
        ev.kind = InputEvent::Kind::text;
        ctx_->input_feed().push_text(e.text.text);
        events.push_back(ev);
        continue;
      case SDL_MOUSEMOTION: ev.kind = InputEvent::Kind::pointer_move; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.kind = InputEvent::Kind::pointer_button;
        // A touch screen's presses arrive as the mouse's too: marked as a finger's by SDL, or,
        // where the X server emulates the pointer itself, next to a finger's own event.
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          ctx_->set_pointer_is_finger(e.button.which == SDL_TOUCH_MOUSEID ||
                                      (last_finger_down_ms_ && e.button.timestamp - *last_finger_down_ms_ <= kFingerNearMs));
        }
        break;
      case SDL_MOUSEWHEEL: ev.kind = InputEvent::Kind::wheel; break;
      case SDL_FINGERDOWN:
        last_finger_down_ms_ = e.tfinger.timestamp;
        ctx_->set_pointer_is_finger(true);
        ev.kind = InputEvent::Kind::touch;
        break;
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
      case SDL_DOLLARGESTURE:
      case SDL_DOLLARRECORD:
      case SDL_MULTIGESTURE: ev.kind = InputEvent::Kind::touch; break;
      default: break;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    events.push_back(ev);
  }
  return events;
}

void GlWindow::wait_for_input(std::chrono::milliseconds timeout) {
  // Input the toolkit has still to see, or a swipe gliding on: the next frame is due now (a
  // glide at a display's pace rather than at once).
  if (ctx_->wants_next_frame_soon()) timeout = std::min(timeout, kGlidePace);
  if (timeout.count() > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(timeout.count()));
}

void GlWindow::update_point_scale() {
  auto* window = static_cast<SDL_Window*>(window_);
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &dw, &dh);
  if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return;  // minimised: keep the last scale
  drawable_w_ = dw;
  drawable_h_ = dh;
  const Vec2 drawable{static_cast<float>(dw), static_cast<float>(dh)};
  const PointScale scale = compute_point_scale(screen_of(window).value_or(drawable), {static_cast<float>(w), static_cast<float>(h)}, drawable);
  if (scale != ctx_->point_scale()) ctx_->set_point_scale(scale);
  ctx_->set_display_size({drawable.x / scale.pixels_per_point, drawable.y / scale.pixels_per_point});
}

void GlWindow::begin_frame(std::optional<float> time_step_s) {
  make_current();
  ctx_->make_current();
  update_point_scale();
  if (ctx_->apply_pending_fonts() || !fonts_uploaded_) {
    presenter_->upload_fonts(*ImGui::GetIO().Fonts);
    fonts_uploaded_ = true;
    // The allocator keeps what the atlas build freed (megabytes of scratch and pixels, partly
    // in the arena of the thread that baked it) for a reuse that does not come: give it back.
    malloc_trim(0);
  }
  ImGui_ImplSDL2_NewFrame();
  // The SDL back end speaks window coordinates; everything else speaks points.
  ImGuiIO& io = ImGui::GetIO();
  const PointScale& scale = ctx_->point_scale();
  io.DisplaySize = ImVec2(static_cast<float>(drawable_w_) / scale.pixels_per_point,
                          static_cast<float>(drawable_h_) / scale.pixels_per_point);
  io.DisplayFramebufferScale = ImVec2(scale.pixels_per_point, scale.pixels_per_point);
  if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX) {
    const Vec2 p = scale.to_points({io.MousePos.x, io.MousePos.y});
    io.MousePos = ImVec2(p.x, p.y);
  }
  if (time_step_s && *time_step_s > 0) io.DeltaTime = *time_step_s;
  ctx_->begin_toolkit_frame();
}

void GlWindow::end_frame(bool present, std::optional<std::chrono::system_clock::time_point> now_utc) {
  make_current();
  ctx_->end_frame();
  ImDrawData* frame = ImGui::GetDrawData();
  Damage damage;
  if (frame != nullptr) {
    damage = presenter_->draw(*frame, drawable_w_, drawable_h_, ctx_->damage_marks(), full_redraw_,
                              now_utc.value_or(std::chrono::system_clock::now()));
  }
  ctx_->damage_marks().clear();
  ++stats_.frames;
  stats_.painted_pixels += static_cast<std::uint64_t>(damage.area());
  stats_.drawn_pixels = presenter_->drawn_pixels();
  capture_rendered_frame();
  show(present, damage);
  delete_dropped_textures();
}

void GlWindow::show(bool present, const Damage& damage) {
  if (!present) {
    unshown_ = unshown_ || !damage.rects.empty();
    return;
  }
  if (damage.rects.empty() && !exposed_ && !unshown_ && !full_redraw_) return;
  if (sub_copy_) {
    const int h = presenter_->height();
    if (damage.full || unshown_ || exposed_) {
      sub_copy_->copy(0, 0, presenter_->width(), h);
    } else {
      for (const PixelRect& r : damage.rects) sub_copy_->copy(r.x0, h - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    }
  } else {
    presenter_->show();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
  }
  ++stats_.presented;
  exposed_ = false;
  unshown_ = false;
}

void GlWindow::request_capture(std::string tag) { capture_requests_.push_back(std::move(tag)); }

void GlWindow::capture_rendered_frame() {
  if (capture_requests_.empty()) return;
  auto picture = std::make_shared<Pixels>(presenter_->read_pixels());
  // The screen shows the frame opaque, whatever alpha the blending left in a buffer that has
  // an alpha channel.
  for (std::size_t i = 3; i < picture->rgba.size(); i += 4) picture->rgba[i] = 255;
  for (std::string& tag : capture_requests_) {
    InputEvent event;
    event.kind = InputEvent::Kind::capture;
    event.tag = std::move(tag);
    event.picture = picture;
    captures_.push_back(std::move(event));
  }
  capture_requests_.clear();
}

Pixels GlWindow::read_pixels() const {
  make_current();
  return presenter_->read_pixels();
}

}  // namespace kavlon::gui
