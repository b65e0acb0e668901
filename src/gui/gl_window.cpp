#include "gui/gl_window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "gui/texture.h"
#include "image/png_encode.h"

namespace kavlon::gui {

Pixels::Rgba Pixels::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Result<std::unique_ptr<GlWindow>> GlWindow::open(const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return make_error(std::string("SDL_Init failed: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    std::string err = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
    SDL_Quit();
    return make_error(err);
  }
  // A 3.2 core context where the driver has one; small boards' drivers (V3D, for one) stop at
  // OpenGL 3.1, where a 3.0 context with GLSL 1.30 still serves the back end.
  struct Attempt {
    int major, minor, profile;
    const char* glsl;
  };
  const Attempt attempts[] = {{3, 2, SDL_GL_CONTEXT_PROFILE_CORE, "#version 150"}, {3, 0, 0, "#version 130"}};
  SDL_GLContext gl = nullptr;
  const char* glsl = nullptr;
  std::string last_error;
  for (const Attempt& a : attempts) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    gl = SDL_GL_CreateContext(window);
    if (gl) {
      glsl = a.glsl;
      break;
    }
    last_error = SDL_GetError();
  }
  if (!gl) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    return make_error("SDL_GL_CreateContext failed: " + last_error);
  }
  SDL_GL_MakeCurrent(window, gl);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ = window;
  w->gl_ = gl;
  w->ctx_ = std::make_unique<Context>(Vec2{static_cast<float>(options.width), static_cast<float>(options.height)});
  w->ctx_->make_current();
  w->sdl_backend_ = ImGui_ImplSDL2_InitForOpenGL(window, gl);
  w->gl_backend_ = w->sdl_backend_ && ImGui_ImplOpenGL3_Init(glsl);
  if (!w->gl_backend_) return make_error("ImGui back end initialisation failed");
  return w;
}

GlWindow::~GlWindow() {
  if (ctx_) {
    ctx_->make_current();
    delete_dropped_textures();
    // Shutting down a back end that never started trips ImGui's asserts.
    if (gl_backend_) ImGui_ImplOpenGL3_Shutdown();
    if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
    ctx_.reset();
  }
  if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_Quit();
}

std::vector<InputEvent> GlWindow::poll_events() {
  ctx_->make_current();
  std::vector<InputEvent> events = std::exchange(captures_, {});
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT: ev.kind = InputEvent::Kind::quit; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) ev.kind = InputEvent::Kind::quit;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::key_down : InputEvent::Kind::key_up;
        ev.scancode = e.key.keysym.scancode;
        ev.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        ev.repeat = e.key.repeat != 0;
        break;
      case SDL_TEXTINPUT: ev.kind = InputEvent::Kind::text; break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL: ev.kind = InputEvent::Kind::mouse; break;
      default: break;
    }
    events.push_back(ev);
  }
  return events;
}

void GlWindow::begin_frame() {
  ctx_->make_current();
  if (ctx_->apply_pending_fonts()) {
    // The old texture describes the old atlas; the back end uploads the new one lazily.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ctx_->record().clear();
  ImGui::NewFrame();
  ctx_->mark_frame_started();
}

void GlWindow::end_frame(bool present) {
  ctx_->end_frame();
  const ImVec2 fb = ImGui::GetIO().DisplaySize;
  const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
  glViewport(0, 0, static_cast<int>(fb.x * scale.x), static_cast<int>(fb.y * scale.y));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  capture_rendered_frame();
  if (present) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
  delete_dropped_textures();
}

void GlWindow::request_capture(std::string tag) { capture_requests_.push_back(std::move(tag)); }

void GlWindow::capture_rendered_frame() {
  if (capture_requests_.empty()) return;
  auto picture = std::make_shared<Pixels>(read_pixels());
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
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  Pixels p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::vector<std::uint8_t> flipped(p.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    std::copy_n(flipped.data() + static_cast<std::size_t>(h - 1 - y) * row, row, p.rgba.data() + static_cast<std::size_t>(y) * row);
  }
  return p;
}

Result<void> save_png(const std::string& path, const Pixels& pixels) {
  if (pixels.width < 0 || pixels.height < 0) return make_error("writing " + path + " failed: negative size");
  auto png = image::encode_png({static_cast<std::uint32_t>(pixels.width), static_cast<std::uint32_t>(pixels.height),
                                pixels.rgba});
  if (!png) return make_error("writing " + path + " failed: " + png.error());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return make_error("writing " + path + " failed: " + std::strerror(errno));
  const bool written = std::fwrite(png->bytes.data(), 1, png->bytes.size(), file) == png->bytes.size();
  const int saved_errno = errno;
  if (std::fclose(file) != 0 || !written) {
    return make_error("writing " + path + " failed: " + std::strerror(written ? errno : saved_errno));
  }
  return ok_result();
}

}  // namespace kavlon::gui
