#include "gui/texture.h"

#include <GL/gl.h>

#include <vector>

#include "gui/context.h"

namespace kavlon::gui {
namespace {

// GL names whose last handle went; deleted by delete_dropped_textures(). UI thread only, as
// every texture is.
std::vector<GLuint>& dropped_names() {
  static std::vector<GLuint> names;
  return names;
}

// Every change of what a texture id shows passes here: a new texture (GL hands a deleted
// texture's name out again), pixels replaced in place, a texture deleted. A picture that
// changes under an unchanged id is invisible in the toolkit's draw data, so a presentation
// that repaints only what changed must hear of it here.
void note_texture_changed(TextureId id) {
  if (Context* ctx = Context::current()) ctx->damage_marks().texture_changed(id);
}

TextureId as_id(GLuint name) { return reinterpret_cast<TextureId>(static_cast<std::uintptr_t>(name)); }

bool well_formed(const image::RgbaImage& image) {
  return image.width != 0 && image.height != 0 &&
         image.pixels.size() == std::size_t(image.width) * image.height * 4;
}

// Loads `image` into the texture `name` at its own size; false when GL reports an error.
bool load_pixels(GLuint name, const image::RgbaImage& image, bool same_size) {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const auto w = static_cast<GLsizei>(image.width);
  const auto h = static_cast<GLsizei>(image.height);
  if (same_size) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  }
  const bool failed = glGetError() != GL_NO_ERROR;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return !failed;
}

}  // namespace

struct Texture::Name {
  GLuint gl = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  ~Name() {
    if (gl != 0) dropped_names().push_back(gl);
  }
};

Texture::Texture(std::uint32_t width, std::uint32_t height) : name_(std::make_shared<Name>()) {
  name_->width = width;
  name_->height = height;
}

std::optional<Texture> Texture::upload(const image::RgbaImage& image, TextureFilter filter) {
  if (!well_formed(image)) return std::nullopt;
  GLuint gl = 0;
  glGenTextures(1, &gl);
  if (gl == 0) return std::nullopt;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, gl);
  const GLint mode = filter == TextureFilter::nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  if (!load_pixels(gl, image, false)) {
    glDeleteTextures(1, &gl);
    return std::nullopt;
  }
  Texture t;
  t.name_ = std::make_shared<Name>();
  t.name_->gl = gl;
  t.name_->width = image.width;
  t.name_->height = image.height;
  note_texture_changed(as_id(gl));
  return t;
}

bool Texture::replace(const image::RgbaImage& image) {
  if (!name_ || name_->gl == 0 || !well_formed(image)) return false;
  const bool same_size = image.width == name_->width && image.height == name_->height;
  if (!load_pixels(name_->gl, image, same_size)) return false;
  name_->width = image.width;
  name_->height = image.height;
  note_texture_changed(as_id(name_->gl));
  return true;
}

TextureId Texture::id() const { return name_ ? as_id(name_->gl) : nullptr; }
std::uint32_t Texture::width() const { return name_ ? name_->width : 0; }
std::uint32_t Texture::height() const { return name_ ? name_->height : 0; }

void delete_dropped_textures() {
  auto& names = dropped_names();
  if (names.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
  for (GLuint name : names) note_texture_changed(as_id(name));
  names.clear();
}

}  // namespace kavlon::gui
