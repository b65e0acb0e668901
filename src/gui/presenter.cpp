#include "gui/presenter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

// OpenGL ES 3.0 is the common part of every context the window makes (desktop 3.0 and 3.2
// have the same calls); the GL library dispatches each call to whichever context is current.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/gles3/imgui_impl_gles3.h"

namespace kavlon::gui {

namespace {

struct Renderer {
  bool (*init)(const char*);
  void (*shutdown)();
  void (*new_frame)();
  void (*render)(ImDrawData*);
  bool (*create_device_objects)();
  void (*destroy_fonts_texture)();
};

const Renderer& renderer(GlFlavour flavour) {
  static const Renderer desktop{ImGui_ImplOpenGL3_Init,           ImGui_ImplOpenGL3_Shutdown,
                                ImGui_ImplOpenGL3_NewFrame,       ImGui_ImplOpenGL3_RenderDrawData,
                                ImGui_ImplOpenGL3_CreateDeviceObjects, ImGui_ImplOpenGL3_DestroyFontsTexture};
  static const Renderer es{ImGui_ImplGles3_Init,           ImGui_ImplGles3_Shutdown,
                           ImGui_ImplGles3_NewFrame,       ImGui_ImplGles3_RenderDrawData,
                           ImGui_ImplGles3_CreateDeviceObjects, ImGui_ImplGles3_DestroyFontsTexture};
  return flavour == GlFlavour::es ? es : desktop;
}

// Texture swizzles let a one-channel texture read as white with its value as alpha, which is
// what the renderer's shader expects of the font texture. Core in OpenGL ES 3.0 and OpenGL 3.3.
bool has_texture_swizzle(GlFlavour flavour) {
  if (flavour == GlFlavour::es) return true;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 3 || (major == 3 && minor >= 3)) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && (std::strcmp(name, "GL_ARB_texture_swizzle") == 0 || std::strcmp(name, "GL_EXT_texture_swizzle") == 0)) {
      return true;
    }
  }
  return false;
}

// The scissor box the renderer sets for a clip rectangle, in GL's bottom-up pixels. Its own
// arithmetic, repeated so that a repainted part is cut exactly as in a whole-frame paint.
struct Box {
  int x, y, w, h;
};
Box renderer_scissor(const ImVec4& clip, const ImDrawData& d, int fb_height) {
  const ImVec2 off = d.DisplayPos, scale = d.FramebufferScale;
  const ImVec2 lo((clip.x - off.x) * scale.x, (clip.y - off.y) * scale.y);
  const ImVec2 hi((clip.z - off.x) * scale.x, (clip.w - off.y) * scale.y);
  if (hi.x <= lo.x || hi.y <= lo.y) return {0, 0, 0, 0};
  return {static_cast<int>(lo.x), static_cast<int>(fb_height - hi.y), static_cast<int>(hi.x - lo.x),
          static_cast<int>(hi.y - lo.y)};
}

// The clip rectangle for which the renderer sets exactly `box`, at any framebuffer scale. The
// renderer truncates the corner and the size it computes in pixels; aiming each edge a
// fraction of a pixel inside the truncation's step keeps rounding in points from moving it.
ImVec4 clip_for(const Box& b, const ImDrawData& d, int fb_height) {
  const float sx = d.FramebufferScale.x, sy = d.FramebufferScale.y;
  const float left = static_cast<float>(b.x) + 0.25f, right = static_cast<float>(b.x + b.w) + 0.5f;
  const float bottom = static_cast<float>(fb_height - b.y) - 0.25f, top = static_cast<float>(fb_height - b.y - b.h) - 0.5f;
  return {d.DisplayPos.x + left / sx, d.DisplayPos.y + top / sy, d.DisplayPos.x + right / sx, d.DisplayPos.y + bottom / sy};
}

}  // namespace

Result<std::unique_ptr<Presenter>> Presenter::create(GlFlavour flavour, const char* glsl, Picture picture) {
  std::unique_ptr<Presenter> p(new Presenter());
  p->flavour_ = flavour;
  p->picture_ = picture;
  const Renderer& r = renderer(flavour);
  if (!r.init(glsl)) return make_error("the OpenGL renderer could not start");
  p->renderer_started_ = true;
  // The renderer makes a font texture from the current atlas when it creates its shaders and
  // buffers. Ours is uploaded apart (one channel), so it gets a throw-away atlas (the toolkit's
  // small built-in font) for that moment and its texture is deleted at once.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  ImFontAtlas stand_in;
  io.Fonts = &stand_in;
  const bool created = r.create_device_objects();
  r.destroy_fonts_texture();
  io.Fonts = atlas;
  if (!created) return make_error("the OpenGL renderer could not compile its shaders");
  p->swizzle_ = has_texture_swizzle(flavour);
  if (picture == Picture::own) {
    glGenFramebuffers(1, &p->framebuffer_);
    glGenRenderbuffers(1, &p->colour_buffer_);
    if (p->framebuffer_ == 0 || p->colour_buffer_ == 0) return make_error("no off-screen framebuffer");
  }
  return p;
}

Presenter::~Presenter() {
  if (font_texture_ != 0) glDeleteTextures(1, &font_texture_);
  if (colour_buffer_ != 0) glDeleteRenderbuffers(1, &colour_buffer_);
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (renderer_started_) renderer(flavour_).shutdown();
}

void Presenter::upload_fonts(ImFontAtlas& atlas) {
  // Asking an atlas without pixels for them would build it anew from nothing.
  if (atlas.TexPixelsAlpha8 == nullptr && atlas.TexPixelsRGBA32 == nullptr) return;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  if (swizzle_) {
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
  } else {
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  if (font_texture_ == 0) glGenTextures(1, &font_texture_);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (swizzle_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    const GLint white_with_alpha[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, white_with_alpha[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, white_with_alpha[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, white_with_alpha[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, white_with_alpha[3]);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
  atlas.ClearTexData();
  // The same texture name now holds other glyphs.
  tracker_.reset();
}

void Presenter::resize(int width, int height) {
  // The window's back buffer follows the window's size by itself.
  if (picture_ == Picture::own) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour_buffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_buffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  width_ = width;
  height_ = height;
  tracker_.reset();
}

void Presenter::render(ImDrawData& frame) const {
  const Renderer& r = renderer(flavour_);
  r.new_frame();
  r.render(&frame);
}

Damage Presenter::draw(ImDrawData& frame, int fb_width, int fb_height, const DamageMarks& marks, bool full) {
  if (fb_width <= 0 || fb_height <= 0) return {};
  if (fb_width != width_ || fb_height != height_) resize(fb_width, fb_height);
  Damage damage = tracker_.compare(frame, fb_width, fb_height, marks);
  if (full && !damage.full) {
    damage.rects.assign(1, PixelRect{0, 0, fb_width, fb_height});
    damage.full = true;
  }
  // The sweep's band joins whatever changed; after a whole frame it simply moves on.
  const int band = (fb_height + kSweepFrames - 1) / kSweepFrames;
  if (sweep_row_ >= fb_height) sweep_row_ = 0;
  if (!damage.full) {
    damage.rects.push_back({0, sweep_row_, fb_width, std::min(fb_height, sweep_row_ + band)});
    damage.rects = compute_merged_boxes(std::move(damage.rects));
  }
  sweep_row_ += band;
  if (damage.rects.empty()) return damage;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClearColor(0, 0, 0, 1);
  if (damage.full) {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    render(frame);
  } else {
    std::vector<Box> boxes;  // the damaged rectangles, bottom-up like GL
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& d : damage.rects) {
      boxes.push_back({d.x0, fb_height - d.y1, d.x1 - d.x0, d.y1 - d.y0});
      glScissor(boxes.back().x, boxes.back().y, boxes.back().w, boxes.back().h);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    // Each command is drawn once per damaged rectangle it reaches, cut to that rectangle; the
    // rectangles are disjoint, so no pixel is blended twice.
    std::vector<ImVector<ImDrawCmd>> cut(static_cast<std::size_t>(frame.CmdListsCount));
    for (int n = 0; n < frame.CmdListsCount; ++n) {
      ImDrawList* list = frame.CmdLists[n];
      ImVector<ImDrawCmd>& out = cut[static_cast<std::size_t>(n)];
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback != nullptr) {
          out.push_back(cmd);
          continue;
        }
        const Box s = renderer_scissor(cmd.ClipRect, frame, fb_height);
        if (s.w <= 0 || s.h <= 0) continue;
        for (const Box& b : boxes) {
          const int x0 = std::max(s.x, b.x), y0 = std::max(s.y, b.y);
          const int x1 = std::min(s.x + s.w, b.x + b.w), y1 = std::min(s.y + s.h, b.y + b.h);
          if (x1 <= x0 || y1 <= y0) continue;
          ImDrawCmd piece = cmd;
          piece.ClipRect = clip_for({x0, y0, x1 - x0, y1 - y0}, frame, fb_height);
          out.push_back(piece);
        }
      }
      list->CmdBuffer.swap(out);
    }
    render(frame);
    for (int n = 0; n < frame.CmdListsCount; ++n) frame.CmdLists[n]->CmdBuffer.swap(cut[static_cast<std::size_t>(n)]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return damage;
}

void Presenter::show() {
  if (picture_ == Picture::back_buffer || width_ <= 0 || height_ <= 0) return;
  glDisable(GL_SCISSOR_TEST);  // a blit is cut by the scissor too
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Pixels Presenter::read_pixels() const {
  Pixels p;
  if (width_ <= 0 || height_ <= 0) return p;
  p.width = width_;
  p.height = height_;
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);  // 0, the window's, for its back buffer
  if (picture_ == Picture::back_buffer) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  p.rgba.resize(bottom_up.size());
  for (int y = 0; y < height_; ++y) {
    std::copy_n(bottom_up.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row,
                p.rgba.data() + static_cast<std::size_t>(y) * row);
  }
  return p;
}

}  // namespace kavlon::gui
