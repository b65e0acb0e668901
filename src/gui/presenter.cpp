#include "gui/presenter.h"

#include <imgui.h>

// OpenGL ES 3.0 is the common part of every context the window makes (desktop 3.0 and 3.2
// have the same calls); the GL library dispatches each call to whichever context is current.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/gles3/imgui_impl_gles3.h"

namespace kavlon::gui {

namespace {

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

}  // namespace

int MinuteRenewal::bands_for(int fb_width, int fb_height) {
  const std::int64_t pixels = std::int64_t{std::max(fb_width, 0)} * std::max(fb_height, 0);
  const std::int64_t bands = (pixels + kPixelsPerFrame - 1) / kPixelsPerFrame;
  return static_cast<int>(std::clamp<std::int64_t>(bands, 1, std::max(fb_height, 1)));
}

bool MinuteRenewal::due(std::chrono::system_clock::time_point now_utc) const {
  return left_ > 0 || minute_ != std::chrono::floor<std::chrono::minutes>(now_utc.time_since_epoch());
}

PixelRect MinuteRenewal::take_band(std::chrono::system_clock::time_point now_utc, int fb_width, int fb_height) {
  const int bands = bands_for(fb_width, fb_height);
  const auto minute = std::chrono::floor<std::chrono::minutes>(now_utc.time_since_epoch());
  if (minute_ != minute) {
    minute_ = minute;
    left_ = bands;
  }
  if (left_ == 0) return {};
  --left_;
  const int band = next_ % bands;
  next_ = (band + 1) % bands;
  return {0, static_cast<int>(std::int64_t{fb_height} * band / bands), fb_width,
          static_cast<int>(std::int64_t{fb_height} * (band + 1) / bands)};
}

void MinuteRenewal::renewed(std::chrono::system_clock::time_point now_utc) {
  minute_ = std::chrono::floor<std::chrono::minutes>(now_utc.time_since_epoch());
  next_ = 0;
  left_ = 0;
}

Result<std::unique_ptr<Presenter>> Presenter::create(GlFlavour flavour, const char* glsl, Picture picture) {
  std::unique_ptr<Presenter> p(new Presenter());
  p->flavour_ = flavour;
  p->picture_ = picture;
  if (!ImGui_ImplGles3_Init(glsl)) return make_error("the OpenGL renderer could not start");
  p->renderer_started_ = true;
  // The renderer makes a font texture from the current atlas when it creates its shaders and
  // buffers. Ours is uploaded apart (one channel), so it gets a throw-away atlas (the toolkit's
  // small built-in font) for that moment and its texture is deleted at once.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  ImFontAtlas stand_in;
  io.Fonts = &stand_in;
  const bool created = ImGui_ImplGles3_CreateDeviceObjects();
  ImGui_ImplGles3_DestroyFontsTexture();
  io.Fonts = atlas;
  if (!created) return make_error("the OpenGL renderer could not compile its shaders");
  // Our drawing loop honours a command's vertex offset, so a draw list may pass 65536 vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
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
  if (renderer_started_) ImGui_ImplGles3_Shutdown();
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

void Presenter::plan_whole(const ImDrawData& frame) {
  for (const DamageTracker::Shape& shape : tracker_.frame().shapes) drawn_pixels_ += static_cast<std::uint64_t>(shape.bounds.area());
  for (int n = 0; n < frame.CmdListsCount; ++n) {
    const ImDrawList& list = *frame.CmdLists[n];
    const auto base = static_cast<std::uint32_t>(plan_.vertices.size());
    plan_.vertices.insert(plan_.vertices.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;  // the program adds none
      const Box s = renderer_scissor(cmd.ClipRect, frame, height_);
      if (s.w <= 0 || s.h <= 0) continue;
      plan_.draws.push_back({cmd.TextureId, s.x, s.y, s.w, s.h, static_cast<std::uint32_t>(plan_.indices.size()), cmd.ElemCount});
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) plan_.indices.push_back(base + cmd.VtxOffset + idx[i]);
    }
  }
}

void Presenter::plan_parts(const ImDrawData& frame, const std::vector<PixelRect>& rects) {
  const std::size_t boxes = rects.size();
  box_draws_.resize(boxes);
  box_indices_.resize(boxes);
  for (std::size_t k = 0; k < boxes; ++k) {
    box_draws_[k].clear();
    box_indices_[k].clear();
  }
  // Each shape that reaches a damaged rectangle is drawn there, cut to it; its vertices go up
  // once, whichever rectangles it reaches. A rectangle's draws keep the frame's order, so each
  // of its pixels is blended as in a whole frame; the rectangles are disjoint.
  const std::vector<DamageTracker::Shape>& shapes = tracker_.frame().shapes;
  // Under an opaque rectangle that fills a box nothing shows: the box is painted from the last
  // such shape up. With a software rasteriser every layer painted costs, and a board's boxes lie
  // on a background, a card and often a row's band.
  std::vector<std::size_t> from(boxes, 0);
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    PixelRect cover = opaque_cover(frame, shapes[i], atlas->TexID, {atlas->TexUvWhitePixel.x, atlas->TexUvWhitePixel.y});
    if (cover.empty()) continue;
    const Box s = renderer_scissor(frame.CmdLists[shapes[i].list]->CmdBuffer[shapes[i].command].ClipRect, frame, height_);
    cover = cover.intersected({s.x, height_ - (s.y + s.h), s.x + s.w, height_ - s.y});
    for (std::size_t k = 0; k < boxes; ++k) {
      if (cover.intersected(rects[k]) == rects[k]) from[k] = i;
    }
  }
  std::vector<std::pair<int, int>> last(boxes, {-1, -1});  // (list, command) of a box's last draw
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const DamageTracker::Shape& shape = shapes[i];
    if (shape.list < 0) continue;  // a callback: the program adds none
    const ImDrawList& list = *frame.CmdLists[shape.list];
    const ImDrawCmd& cmd = list.CmdBuffer[shape.command];
    const Box scissor = renderer_scissor(cmd.ClipRect, frame, height_);
    std::uint32_t base = UINT32_MAX;
    for (std::size_t k = 0; k < boxes; ++k) {
      if (i < from[k]) continue;
      const PixelRect& r = rects[k];
      if (shape.bounds.intersected(r).empty()) continue;
      const int x0 = std::max(scissor.x, r.x0), y0 = std::max(scissor.y, height_ - r.y1);
      const int x1 = std::min(scissor.x + scissor.w, r.x1), y1 = std::min(scissor.y + scissor.h, height_ - r.y0);
      if (x1 <= x0 || y1 <= y0) continue;
      drawn_pixels_ += static_cast<std::uint64_t>(shape.bounds.intersected(r).intersected({x0, height_ - y1, x1, height_ - y0}).area());
      if (base == UINT32_MAX) {
        base = static_cast<std::uint32_t>(plan_.vertices.size());
        const ImDrawVert* v = list.VtxBuffer.Data + cmd.VtxOffset;
        plan_.vertices.insert(plan_.vertices.end(), v + shape.lowest, v + shape.highest + 1);
      }
      std::vector<std::uint32_t>& indices = box_indices_[k];
      std::vector<gles3::Draw>& draws = box_draws_[k];
      if (last[k] != std::pair{shape.list, shape.command}) {
        draws.push_back({cmd.TextureId, x0, y0, x1 - x0, y1 - y0, static_cast<std::uint32_t>(indices.size()), 0});
        last[k] = {shape.list, shape.command};
      }
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      for (std::uint32_t i = shape.first; i < shape.end; ++i) indices.push_back(base + idx[i] - shape.lowest);
      draws.back().count += shape.end - shape.first;
    }
  }
  for (std::size_t k = 0; k < boxes; ++k) {
    const auto offset = static_cast<std::uint32_t>(plan_.indices.size());
    plan_.indices.insert(plan_.indices.end(), box_indices_[k].begin(), box_indices_[k].end());
    for (gles3::Draw d : box_draws_[k]) {
      d.first += offset;
      plan_.draws.push_back(d);
    }
  }
}

void Presenter::render(const ImDrawData& frame, const Damage& damage) {
  plan_.vertices.clear();
  plan_.indices.clear();
  plan_.draws.clear();
  if (damage.full) {
    plan_whole(frame);
  } else {
    plan_parts(frame, damage.rects);
  }
  ImGui_ImplGles3_NewFrame();
  gles3::render(frame, width_, height_, plan_.vertices, plan_.indices, plan_.draws);
}

Damage Presenter::draw(ImDrawData& frame, int fb_width, int fb_height, const DamageMarks& marks, bool full,
                       std::chrono::system_clock::time_point now_utc) {
  if (fb_width <= 0 || fb_height <= 0) return {};
  if (fb_width != width_ || fb_height != height_) resize(fb_width, fb_height);
  // Compared every frame, so that the next frame is compared with this one.
  Damage damage = tracker_.compare(frame, fb_width, fb_height, marks);
  const PixelRect whole{0, 0, fb_width, fb_height};
  if (!damage.full && !full && renewal_.due(now_utc)) {
    const PixelRect band = renewal_.take_band(now_utc, fb_width, fb_height);
    if (band == whole) {
      full = true;
    } else {
      damage = compute_damage_with_band(std::move(damage), band);
    }
  }
  if (full && !damage.full) {
    damage.rects.assign(1, whole);
    damage.full = true;
  }
  if (damage.full) renewal_.renewed(now_utc);
  if (damage.rects.empty()) return damage;

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glClearColor(0, 0, 0, 1);
  if (damage.full) {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (const PixelRect& d : damage.rects) {
      glScissor(d.x0, fb_height - d.y1, d.x1 - d.x0, d.y1 - d.y0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }
  render(frame, damage);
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
